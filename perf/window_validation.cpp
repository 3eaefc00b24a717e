// SPDX-License-Identifier: Apache-2.0
// Validation of one candidate through the main window against the same
// validation through a view that does nothing: the price of showing a run.
// Run it under a display (scripts/window_timing.sh starts Xvfb for it).
//
//   window_validation [NAME] [rounds, default 3] [--short] [--workers N]
//
// Both sides run the same battery; the window goes through its Validate
// handler, message loop and input lock included. Prints the median ratio.
// With --workers N: the window on one worker against the window on N.
#include <QApplication>
#include <QSpinBox>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/registry.h"
#include "app/startup.h"
#include "perf/interleaved.h"
#include "perf/quiet_view.h"
#include "perf/usage.h"
#include "cli/candidate_selection.h"
#include "ui/designed_look.h"
#include "ui/windows.h"
#include "validation/validation_run.h"

namespace {

using namespace ostrel;

// Three limits are narrowed and the rest keep their defaults. The result goes into the settings,
// from which both sides of the comparison take their limits.
ValidationLimits ShortLimits() {
    ValidationLimits limits;
    limits.validate21 = {16'384, 16'386};
    limits.bigOverlapCardinalElements = 4'000;
    limits.arrayCopySize = 100'000;
    return limits;
}

}  // namespace

int main(int argc, char** argv) {
    constexpr std::string_view kUsage =
        "usage: window_validation [NAME] [rounds] [--short] [--workers N]\n"
        "  validates candidate NAME (default Move_RTL_IA32_1) in the window and through a view\n"
        "  that does nothing, rounds times (default 3), interleaved; --short: a shortened battery;\n"
        "  --workers N: the window on one worker against the window on N\n";
    if (perf::AsksForHelp(argc, argv)) return perf::PrintUsage(kUsage, true);
    // The options are taken out of this copy, while argv stays whole for OpenApplication further
    // down.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    bool shortLimits = false;
    // The assignment inside the predicate is intended: it runs only for a matching argument and
    // yields true, so one pass both records the flag and removes the argument.
    std::erase_if(arguments,
                  [&](const std::string& a) { return a == "--short" && (shortLimits = true); });
    int workers = 0;
    // The option and its value are erased together, leaving only the positional arguments: NAME
    // --workers 4 5 becomes NAME 5, with 5 as the rounds.
    if (const auto at = std::find(arguments.begin(), arguments.end(), "--workers");
        at != arguments.end() && at + 1 != arguments.end()) {
        workers = std::atoi(at[1].c_str());
        // atoi gives 0 for text that is not a number, so this refuses such text too. Workers stays
        // 0 only when the option was not used, and later code reads 0 as the null view mode.
        if (workers < 1) return perf::PrintUsage(kUsage, false);
        arguments.erase(at, at + 2);
    }
    // Rounds are the second positional argument, so they can be given only together with a name.
    const int rounds = arguments.size() > 1 ? std::atoi(arguments[1].c_str()) : 3;
    if (arguments.size() > 2 || rounds < 1) return perf::PrintUsage(kUsage, false);

    StartProgram();
    int candidate = 0;
    try {
        // Without a name index 0 stays selected. The selection comes back as a list, of which only
        // the first entry is used.
        if (!arguments.empty()) candidate = SelectCandidates({arguments[0]}).front();
    } catch (const UnknownCandidate& unknown) {
        std::fprintf(stderr, "window_validation: no candidate %s\n", unknown.name.c_str());
        return 2;
    }
    // Qt needs its application object before the first widget is made. Opened is declared ahead of
    // windows and is therefore destroyed after them.
    const OpenedApplication opened = OpenApplication(argc, argv, {});
    if (opened.fellBack) {
        std::fprintf(stderr,
                     "window_validation: %s (it times the window: scripts/window_timing.sh runs "
                     "it under Xvfb)\n",
                     CannotOpenDisplayMessage(opened.choice).c_str());
        return 1;
    }
    ApplyDesignedLook();
    RunSettings settings;
    if (shortLimits) settings.validation = ShortLimits();
    // The null view side is handed these limits directly, the window gets them through settings,
    // and so both run the same battery.
    const ValidationLimits limits = settings.validation;

    // The window as the program makes it, validating through its own handler.
    Windows windows(HostCaptionTexts(), HostAppState(), {}, settings);
    windows.main.show();
    // Handles the events that showing the window has queued, so that they do not fall into the
    // first timed round.
    QCoreApplication::processEvents();
    windows.main.SelectSelectorItem(candidate);
    // The validation through the null view is not told which candidate to run, so the program's
    // own selection has to be set beside the window's selector.
    SelectMoveFunction(candidate);
    QuietView null;
    // The box is looked up by its object name, and findChild gives null when no child matches. The
    // name here must therefore change together with the one in the options window.
    auto* workersSetting = windows.options.findChild<QSpinBox*>("ValidationWorkersSpinEdit");
    // The clock runs inside the command, so what RunCommand does before and after the callback is
    // not counted. Seconds is filled by reference and returned right after, which relies on the
    // callback having finished by then. QSpinBox clamps the count to its own range.
    auto inWindowOn = [&](int count) {
        workersSetting->setValue(count);
        double seconds = 0;
        windows.main.RunCommand([&] {
            const auto start = std::chrono::steady_clock::now();
            windows.main.ValidateButtonClick();
            seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
        return seconds;
    };
    auto inWindow = [&] { return inWindowOn(workers > 0 ? workers : 1); };
    // The baseline of the ratio. With --workers it is the window on one worker, so nullSeconds
    // below holds that time instead of the null view's.
    auto inNullView = [&] {
        if (workers > 0) return inWindowOn(1);
        const auto start = std::chrono::steady_clock::now();
        ValidateButtonClick(null, limits);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };

    std::printf("%s, %s battery, %d round(s): seconds per validation\n",
                std::string(Candidates().at(static_cast<size_t>(candidate)).name).c_str(),
                shortLimits ? "short" : "full", rounds);
    // The string built for the window heading is a temporary that lives until the end of the
    // printf statement, so its c_str() stays valid for the call.
    std::printf("%8s %12s %12s %8s\n", "round", workers > 0 ? "1 worker" : "null view",
                workers > 0 ? ("window " + std::to_string(workers)).c_str() : "window", "ratio");
    std::vector<double> ratios;
    for (int round = 1; round <= rounds; ++round) {
        const auto [nullSeconds, windowSeconds] = MeasureAlternating(round, inNullView, inWindow);
        // Events left over from this round are handled here, outside both timings, instead of
        // slowing whichever side opens the next round.
        QCoreApplication::processEvents();
        // Above 1 the window side is the slower: 3.3 s against 3.0 s gives 1.100.
        ratios.push_back(windowSeconds / nullSeconds);
        std::printf("%8d %12.3f %12.3f %8.3f\n", round, nullSeconds, windowSeconds, ratios.back());
        std::fflush(stdout);
    }
    if (workers > 0) {
        // The ratios are N workers' time over one worker's, so the speed-up is the inverse: a
        // median of 0.25 prints as 4.00.
        std::printf("median speed-up, window on %d workers against one: %.2f\n", workers, 1 / Median(ratios));
    } else {
        std::printf("median ratio window / null view: %.3f\n", Median(ratios));
    }
    return 0;
}
