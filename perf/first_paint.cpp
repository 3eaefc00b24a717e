// SPDX-License-Identifier: Apache-2.0
// Time from the start of the program to the first paint of its main window,
// with the processor description as the program computes it now (when a log
// header first asks for it) against computing it before the window, as start-up
// used to. Each start is a process of its own, the two kinds interleaved.
//
//   first_paint [rounds]      (default 5; without a display on the offscreen platform)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "app/startup.h"
#include "perf/interleaved.h"
#include "perf/usage.h"
#include "sysinfo/cpu_description.h"
#include "ui/designed_look.h"
#include "ui/runtime_folder.h"
#include "ui/windows.h"

extern char** environ;

namespace {

using namespace ostrel;

int64_t NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// Reports the time of the first paint event of the watched window and ends the program.
class FirstPaint : public QObject {
  public:
    explicit FirstPaint(int64_t startNs) : startNs_(startNs) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !reported_) {
            reported_ = true;
            std::printf("%.1f\n", static_cast<double>(NowNs() - startNs_) / 1e6);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    int64_t startNs_;
    bool reported_ = false;
};

// The program's start-up up to its window; eager: the description before the window.
int RunChild(bool eager, int64_t startNs, int argc, char** argv) {
    StartProgram();
    if (eager) CpuDescriptionText();
    ProvidePrivateRuntimeFolder();
    QApplication application(argc, argv);
    ApplyDesignedLook();
    Windows windows(HostCaptionTexts(), HostAppState(), {});
    FirstPaint watcher(startNs);
    windows.main.installEventFilter(&watcher);
    windows.main.show();
    return QApplication::exec();
}

// Milliseconds to the first paint of one start, or -1.
double TimeOneStart(const char* program, bool eager) {
    int output[2];
    if (pipe(output) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    const std::string start = std::to_string(NowNs());
    const char* arguments[] = {program, "--child", eager ? "eager" : "lazy", start.c_str(),
                               nullptr};
    pid_t child = 0;
    const int error =
        posix_spawn(&child, program, &actions, nullptr, const_cast<char**>(arguments), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (error != 0) {
        close(output[0]);
        return -1;
    }
    char text[64] = {};
    const ssize_t length = read(output[0], text, sizeof text - 1);
    close(output[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return length > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::atof(text) : -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--child") == 0)
        return RunChild(std::strcmp(argv[2], "eager") == 0, std::atoll(argv[3]), argc, argv);

    constexpr std::string_view kUsage =
        "usage: first_paint [rounds]   start to the first paint of the window, the processor\n"
        "                              description when needed against before the window\n"
        "                              (default 5 rounds, at least 3; offscreen without a display)\n";
    if (perf::AsksForHelp(argc, argv)) return perf::PrintUsage(kUsage, true);
    if (argc > 2 || (argc == 2 && std::atoi(argv[1]) <= 0)) return perf::PrintUsage(kUsage, false);
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 5;
    if (getenv("DISPLAY") == nullptr && getenv("WAYLAND_DISPLAY") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::printf("start to first paint, ms (%s platform)\n",
                getenv("QT_QPA_PLATFORM") != nullptr ? getenv("QT_QPA_PLATFORM") : "default");
    std::printf("%6s %14s %14s\n", "round", "description", "description");
    std::printf("%6s %14s %14s\n", "", "when needed", "before window");
    std::vector<double> lazy, eager;
    for (int round = 1; round <= rounds; ++round) {
        const auto [lazyMs, eagerMs] =
            MeasureAlternating(round, [] { return TimeOneStart("/proc/self/exe", false); },
                               [] { return TimeOneStart("/proc/self/exe", true); });
        if (lazyMs < 0 || eagerMs < 0) {
            std::fprintf(stderr, "first_paint: a start failed\n");
            return 1;
        }
        lazy.push_back(lazyMs);
        eager.push_back(eagerMs);
        std::printf("%6d %14.1f %14.1f\n", round, lazyMs, eagerMs);
    }
    std::printf("median %14.1f %14.1f   ratio %.3f\n", Median(lazy), Median(eager),
                Median(lazy) / Median(eager));
    return 0;
}
