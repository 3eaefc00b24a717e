// SPDX-License-Identifier: Apache-2.0
// The built program's information options, run as a user runs them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "sysinfo/cpu_info.h"
#include "sysinfo/environment.h"
#include "sysinfo/file_name_stem.h"
#include "sysinfo/system_information.h"
#include "sysinfo/system_report.h"

namespace ostrel {
namespace {

struct ProgramRun {
    int exitCode = -1;
    std::vector<std::string> out;
    std::string err;
};

// launcher: a command in front of the program, e.g. "timeout 5"; arguments may
// end in redirections of the program's standard output.
ProgramRun RunOstrel(const std::string& arguments, const std::string& launcher = "") {
    const std::string errFile =
        (std::filesystem::temp_directory_path() / ("ostrel_err_" + std::to_string(getpid())))
            .string();
    const std::string command =
        launcher + " " + std::string(OSTREL_EXECUTABLE) + " " + arguments + " 2>" + errFile;
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::string text;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) run.out.push_back(line);
    std::ifstream err(errFile);
    run.err.assign(std::istreambuf_iterator<char>(err), {});
    std::filesystem::remove(errFile);
    return run;
}

// For a run that does not end by itself (a window, a long validation): starts the
// program as RunOstrel does, waits until its standard error holds awaited however long
// a busy machine takes to get there, lets it run for settle more, then ends it.
// exitCode is kStillRunning when it was still running then.
constexpr int kStillRunning = 1000;

ProgramRun RunOstrelUntil(const std::string& awaited, const std::string& arguments,
                          const std::string& launcher = "",
                          std::chrono::milliseconds settle = std::chrono::seconds(1)) {
    const std::string errFile =
        (std::filesystem::temp_directory_path() / ("ostrel_err_" + std::to_string(getpid())))
            .string();
    const std::string command = launcher + " " + std::string(OSTREL_EXECUTABLE) + " " +
                                arguments + " >/dev/null 2>" + errFile;
    ProgramRun run;
    const pid_t child = fork();
    if (child < 0) return run;
    if (child == 0) {
        setpgid(0, 0);  // ended with everything it starts
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    setpgid(child, child);
    const auto errText = [&] {
        std::ifstream err(errFile);
        return std::string(std::istreambuf_iterator<char>(err), {});
    };
    // A bound only against a program that never writes it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    int status = 0;
    bool ended = false;
    while (!(ended = waitpid(child, &status, WNOHANG) == child) &&
           errText().find(awaited) == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!ended) {
        std::this_thread::sleep_for(settle);
        ended = waitpid(child, &status, WNOHANG) == child;
    }
    if (!ended) {
        kill(-child, SIGKILL);
        waitpid(child, &status, 0);
        run.exitCode = kStillRunning;
    } else {
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    run.err = errText();
    std::filesystem::remove(errFile);
    return run;
}

std::string Hex8(uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

// Every line is the key and what this process computes for the same machine.
TEST(OstrelProgram, SysinfoPrintsTheMachine) {
    InitSystemInformation();
    const CpuInfo& cpu = HostCpu();
    const ProgramRun run = RunOstrel("--sysinfo");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    ASSERT_EQ(run.out.size(), 14u);
    const std::vector<std::string> expected = {
        "Program: Ostrel " + ProgramVersionText(),
        "Compiler: " + CompilerText(),
        "Build settings: R- Q- O+",
        "OS: " + OsVersionText(),
        "CPU: ",
        "Features: " + CpuFeatureText(),
        "Target: " + std::string(TargetName(HostTarget())),
        "Vendor: " + std::string(VendorName(cpu.Vendor)),
        "Signature: " + Hex8(cpu.Signature),
        "Family: " + std::to_string(cpu.Family),
        "Model: " + std::to_string(cpu.Model),
        "Caches: L1 code " + std::to_string(cpu.L1CodeKB) + " KB, L1 data " +
            std::to_string(cpu.L1DataKB) + " KB, L2 " + std::to_string(cpu.L2KB) + " KB, L3 " +
            std::to_string(cpu.L3KB) + " KB",
        "Kernel caches: " + KernelCachesText(SystemCaches()),
        "Log name stem: " + FileNameStem(),
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        if (i == 4)
            EXPECT_TRUE(run.out[i].starts_with("CPU: ") &&
                        run.out[i].find(" MHz") != std::string::npos)
                << run.out[i];
        else
            EXPECT_EQ(run.out[i], expected[i]);
    }
    EXPECT_TRUE(expected[0].ends_with("9.4.1")) << expected[0];
}

std::vector<std::string> VersionLines() {
    return {"Ostrel " + ProgramVersionText(), "Licensed under the Apache License 2.0"};
}

TEST(OstrelProgram, HelpAndVersion) {
    const ProgramRun version = RunOstrel("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, VersionLines());

    const ProgramRun help = RunOstrel("--help");
    EXPECT_EQ(help.exitCode, 0);
    ASSERT_FALSE(help.out.empty());
    EXPECT_TRUE(help.out[0].starts_with("Usage: ostrel")) << help.out[0];
    EXPECT_EQ(help.err, "");
}

// An information option takes nothing else: an argument beside it is a usage error, and
// nothing is printed; the window alone ignores what it does not know.
TEST(OstrelProgram, InformationOptionsTakeNoOtherArguments) {
    struct Case {
        std::string arguments, err;
    };
    for (const Case& c : {Case{"--bogus \"$(printf '\\377--')\" --version", "unrecognized option '--bogus'"},
                          Case{"-C --version", "'-C' is a switch of the window"},
                          Case{"--list-candidates extra", "'--list-candidates' takes no arguments, not 'extra'"},
                          Case{"--sysinfo --workloads", "'--sysinfo' and '--workloads' cannot be used together"},
                          Case{"--version --versoin", "unrecognized option '--versoin'; did you mean --version?"}}) {
        const ProgramRun run = RunOstrel(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        EXPECT_TRUE(run.out.empty()) << c.arguments;
        EXPECT_EQ(run.err, "ostrel: " + c.err + "\nTry 'ostrel --help' for more information.\n") << c.arguments;
    }
    EXPECT_EQ(RunOstrel("-h").out, RunOstrel("--help").out);
}

// After "--" nothing is an option any more; the switches are the batch mode's:
// the program goes on to its window, which /c alone leaves open, so the run is
// ended a while after its messages.
TEST(OstrelProgram, BatchSwitchesAndArgumentsAfterDoubleDashAreNoOptions) {
    const ProgramRun run = RunOstrelUntil("'--help'\n", "/c -x -- --help", "QT_QPA_PLATFORM=offscreen");
    EXPECT_EQ(run.exitCode, kStillRunning) << run.err;
    // (Qt may add its own warnings about the offscreen platform's surroundings.)
    EXPECT_TRUE(
        run.err.ends_with("ostrel: ignoring unknown argument '-x'\n"
                          "ostrel: ignoring unknown argument '--help'\n"))
        << run.err;
}

// A closed or full standard output is an error, not a silent success.
TEST(OstrelProgram, AFailedWriteOfTheInformationIsAnError) {
    for (const char* option : {"--help", "--version", "--sysinfo"}) {
        const ProgramRun full = RunOstrel(std::string(option) + " >/dev/full");
        EXPECT_EQ(full.exitCode, 1) << option;
        EXPECT_EQ(full.err, "ostrel: cannot write to standard output: No space left on device\n")
            << option;
        const ProgramRun closed = RunOstrel(std::string(option) + " >&-");
        EXPECT_EQ(closed.exitCode, 1) << option;
        EXPECT_EQ(closed.err, "ostrel: cannot write to standard output: Bad file descriptor\n")
            << option;
    }
}

// A display number no X server of this machine listens on (other test runs
// may have an Xvfb on :99).
std::string DeadDisplay() {
    std::ifstream listening("/proc/net/unix");
    const std::string sockets(std::istreambuf_iterator<char>(listening), {});
    for (int number = 5000 + getpid() % 1000;; ++number) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        if (!std::filesystem::exists(socket) && sockets.find(socket + "\n") == std::string::npos)
            return ":" + std::to_string(number);
    }
}

// A display that does not answer or a platform Qt does not know ends the
// window with a message, not with Qt's abort; -B and -V go on without it.
TEST(OstrelProgram, ADeadOrBogusDisplay) {
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ";
    const std::string dead = DeadDisplay();
    const std::string hint =
        " (the window needs a display; --validate, --bench, --workloads, --scaling, --compare, -B and -V run without one)\n";
    struct DisplayCase {
        std::string launcher, arguments, err;
    };
    const DisplayCase cases[] = {
        {noDisplay + "DISPLAY=" + dead, "", "ostrel: cannot open the display " + dead + hint},
        {noDisplay, "-display " + dead, "ostrel: cannot open the display " + dead + hint},
        {noDisplay + "QT_QPA_PLATFORM=bogus", "", "ostrel: cannot open the Qt platform bogus" + hint},
        {noDisplay + "WAYLAND_DISPLAY=nowhere", "", "ostrel: cannot open the display nowhere" + hint},
        {noDisplay, "", "ostrel: cannot open the display: DISPLAY is not set" + hint},
    };
    for (const DisplayCase& c : cases) {
        const ProgramRun run = RunOstrel(c.arguments, c.launcher);
        EXPECT_EQ(run.exitCode, 1) << c.launcher << c.arguments;
        EXPECT_EQ(run.err, c.err) << c.launcher << c.arguments;
    }
    // Still validating when the test ends it (in a folder of its own for the log).
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("ostrel_dead_display_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const ProgramRun batch = RunOstrelUntil("Validate17 Running\n", "-V",
                                            "cd " + folder.string() + " && " + noDisplay + "DISPLAY=" + dead);
    std::filesystem::remove_all(folder);
    EXPECT_EQ(batch.exitCode, kStillRunning) << batch.err;
    // No window is seen: its progress goes to stderr, as the headless commands show theirs.
    EXPECT_TRUE(batch.err.starts_with("Move_RTL_IA32_1 (1/19): Validate17 Running\n")) << batch.err;
    EXPECT_EQ(batch.err.find("cannot open"), std::string::npos) << batch.err;
}

// A refused library is named on stderr and the window starts all the same; the
// option, when given, takes the place of the environment's list.
TEST(OstrelProgram, CandidateLibrariesThatDoNotLoadAreNamedAndTheProgramStarts) {
    const ProgramRun option = RunOstrelUntil(
        "missing.so not loaded: no such file\n", "--candidates missing.so," + std::string(OSTREL_EXAMPLE_LIBRARY));
    EXPECT_EQ(option.exitCode, kStillRunning) << option.err;
    EXPECT_NE(option.err.find("ostrel: candidate library missing.so not loaded: no such file\n"),
              std::string::npos)
        << option.err;
    EXPECT_EQ(option.err.find("ostrel_examples.so not loaded"), std::string::npos) << option.err;

    const ProgramRun environment =
        RunOstrelUntil("second.so not loaded", "", "OSTREL_CANDIDATES=first.so:second.so");
    EXPECT_EQ(environment.exitCode, kStillRunning) << environment.err;
    EXPECT_NE(environment.err.find("first.so not loaded: no such file\n"
                                   "ostrel: candidate library second.so not loaded"),
              std::string::npos)
        << environment.err;

    const ProgramRun both = RunOstrel("--candidates=" + std::string(OSTREL_EXAMPLE_LIBRARY),
                                      "OSTREL_CANDIDATES=first.so timeout 5");
    EXPECT_EQ(both.err.find("first.so"), std::string::npos) << both.err;
}

// The names the shell's completion offers: the registry, libraries' candidates included.
TEST(OstrelProgram, ListCandidatesPrintsTheRegistry) {
    const ProgramRun builtIn = RunOstrel("--list-candidates");
    ASSERT_EQ(builtIn.exitCode, 0) << builtIn.err;
    ASSERT_EQ(builtIn.out.size(), 19u);
    EXPECT_EQ(builtIn.out.front(), "Move_RTL_IA32_1");
    EXPECT_EQ(builtIn.out.back(), "Move_ZEP_Pas_38");

    const ProgramRun withLibrary =
        RunOstrel("--list-candidates --candidates " + std::string(OSTREL_EXAMPLE_LIBRARY));
    ASSERT_EQ(withLibrary.exitCode, 0) << withLibrary.err;
    ASSERT_GT(withLibrary.out.size(), 19u);
    EXPECT_EQ(withLibrary.out.back(), "memmove");
    EXPECT_EQ(RunOstrel("--list-candidates >/dev/full").exitCode, 1);
}

}  // namespace
}  // namespace ostrel
