// Validation of one candidate through the main window against the same
// validation through a view that does nothing: the price of showing a run.
// Run it under a display (scripts/window_timing.sh starts Xvfb for it).
//
//   window_validation [candidate index] [rounds] [--short]
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/registry.h"
#include "app/startup.h"
#include "perf/quiet_view.h"
#include "ui/designed_look.h"
#include "ui/windows.h"
#include "validation/validation_run.h"

namespace {

using namespace ostrel;

// Takes everything a run shows and keeps nothing.

double SecondsOf(MainView& view, const ValidationLimits& limits) {
    const auto start = std::chrono::steady_clock::now();
    ValidateButtonClick(view, limits);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

ValidationLimits ShortLimits() {
    ValidationLimits limits;
    limits.validate21 = {16'384, 16'386};
    limits.bigOverlapCardinalElements = 4'000;
    limits.arrayCopySize = 100'000;
    return limits;
}

}  // namespace

int main(int argc, char** argv) {
    StartProgram();
    QApplication application(argc, argv);
    QApplication::setStyle("Fusion");
    QApplication::setFont(DesignedFont());

    std::vector<std::string> arguments(argv + 1, argv + argc);
    bool shortLimits = false;
    std::erase_if(arguments,
                  [&](const std::string& a) { return a == "--short" && (shortLimits = true); });
    const int candidate = arguments.size() > 0 ? std::atoi(arguments[0].c_str()) : 0;
    const int rounds = arguments.size() > 1 ? std::atoi(arguments[1].c_str()) : 1;
    const ValidationLimits limits = shortLimits ? ShortLimits() : ValidationLimits{};

    Windows windows(HostCaptionTexts(), HostAppState(), {});
    windows.main.show();
    QCoreApplication::processEvents();
    windows.main.SelectSelectorItem(candidate);
    SelectMoveFunction(candidate);
    QuietView null;

    std::printf("%s, %s battery, %d round(s): seconds per validation\n",
                std::string(kCandidates.at(static_cast<size_t>(candidate)).name).c_str(),
                shortLimits ? "short" : "full", rounds);
    std::printf("%8s %12s %12s %8s\n", "round", "null view", "window", "ratio");
    double nullTotal = 0;
    double windowTotal = 0;
    for (int round = 1; round <= rounds; ++round) {
        // Alternating the order keeps a warming machine from favouring one side.
        double nullSeconds = 0;
        double windowSeconds = 0;
        if (round % 2 == 1) {
            nullSeconds = SecondsOf(null, limits);
            windows.main.RunCommand([&] { windowSeconds = SecondsOf(windows.main, limits); });
        } else {
            windows.main.RunCommand([&] { windowSeconds = SecondsOf(windows.main, limits); });
            nullSeconds = SecondsOf(null, limits);
        }
        QCoreApplication::processEvents();
        nullTotal += nullSeconds;
        windowTotal += windowSeconds;
        std::printf("%8d %12.2f %12.2f %8.3f\n", round, nullSeconds, windowSeconds,
                    windowSeconds / nullSeconds);
        std::fflush(stdout);
    }
    std::printf("%8s %12.2f %12.2f %8.3f\n", "total", nullTotal, windowTotal,
                windowTotal / nullTotal);
    return 0;
}
