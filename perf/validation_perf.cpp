// SPDX-License-Identifier: Apache-2.0
// The cost of the validation harness. "array-copy [size]" runs the array-copy
// test with Move_RTL_IA32_1 through a view that does nothing, beside a bare loop
// doing the same fills, moves and checks, and prints both times and their ratio
// (alternating which goes first over three rounds, and their medians).
// "battery NAME..." runs the full battery on each named candidate and prints the
// time of every step. Both print the peak memory of the process.
// "longest-call" times the battery's largest single call (Validate21's last size)
// for every candidate, at every source and destination offset class, and prints the
// slowest: the watchdog's limit per call must lie far above it.
// "page-edges [NAME...]" times the page-edge tests (all counts and alignments, on
// this thread) for the named candidates or every one, median of three rounds each.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/registry.h"
#include "app/startup.h"
#include "perf/interleaved.h"
#include "perf/quiet_view.h"
#include "perf/usage.h"
#include "validation/array_copy_test.h"
#include "validation/byte_blocks.h"
#include "validation/candidate_call.h"
#include "validation/page_edge_tests.h"
#include "validation/validation_run.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace ostrel;

// Prints how long each step of a run took, the step being named by the status text.
class StepTimingView : public QuietView {
public:
    void SetStatusText(const std::string& text) override {
        Finish();
        if (text != "Finished") step_ = text;
        stepStart_ = Clock::now();
    }
    void Finish() {
        if (!step_.empty()) std::printf("  %-48s %9.2f s\n", step_.c_str(), Seconds(stepStart_));
        step_.clear();
    }
    static double Seconds(Clock::time_point since) {
        return std::chrono::duration<double>(Clock::now() - since).count();
    }

private:
    std::string step_;
    Clock::time_point stepStart_;
};

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The array-copy test's own work in its plainest form: the same fill, move, compare and
// zero check on the same buffers, with no view, guard or trap around them.
double BareArrayCopy(int32_t maxSize) {
    RunBuffers buffers;
    uint8_t* const source = buffers.source.data();
    uint8_t* const dest = buffers.dest.data();
    const auto checked = static_cast<size_t>(maxSize);
    MoveFunction volatile move = Move_RTL_IA32_1;

    const auto start = Clock::now();
    for (int32_t size = 1; size <= maxSize; ++size) {
        const auto n = static_cast<size_t>(size);
        FillRepeating(source, n, kCountingBytes.data(), 255);
        std::memset(dest, 0, n);
        move(source, dest, size);
        if (std::memcmp(dest, source, n) != 0) throw std::runtime_error("bare loop: wrong byte");
        if (!IsAllZero(dest + n, checked - n))
            throw std::runtime_error("bare loop: byte written past the count");
    }
    return StepTimingView::Seconds(start);
}

double HarnessArrayCopy(int32_t maxSize) {
    ValidationLimits limits;
    limits.arrayCopySize = maxSize;
    RunBuffers buffers;
    QuietView view;
    SelectMoveFunction(0);  // Move_RTL_IA32_1
    const auto start = Clock::now();
    ValidateArrayCopy(view, buffers, limits, start);
    return StepTimingView::Seconds(start);
}

int ArrayCopy(int32_t maxSize) {
    constexpr int kRounds = 3;
    std::printf("array copy, sizes 1 to %d, Move_RTL_IA32_1\n", maxSize);
    std::printf("  %5s %10s %10s %8s\n", "round", "bare s", "harness s", "ratio");
    std::vector<double> ratios;
    for (int round = 1; round <= kRounds; ++round) {
        const auto [bare, harness] = MeasureAlternating(
            round, [&] { return BareArrayCopy(maxSize); }, [&] { return HarnessArrayCopy(maxSize); });
        ratios.push_back(harness / bare);
        std::printf("  %5d %10.2f %10.2f %8.3f\n", round, bare, harness, ratios.back());
        std::fflush(stdout);
    }
    std::printf("  median ratio %.3f\n", Median(ratios));
    std::printf("  peak memory %.1f MB\n", PeakMegabytes());
    return 0;
}

int Battery(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        int index = 0;
        while (index < CandidateCount() && Candidates()[static_cast<size_t>(index)].name != name) ++index;
        if (index == CandidateCount()) {
            std::fprintf(stderr, "no candidate %s\n", name.c_str());
            return 2;
        }
        SelectMoveFunction(index);
        std::printf("full battery, %s\n", name.c_str());
        std::fflush(stdout);
        StepTimingView view;
        const auto start = Clock::now();
        std::string outcome = "Passed";
        try {
            ValidateButtonClick(view);
        } catch (const std::exception& e) {
            outcome = std::string("Failed: ") + e.what();
        }
        view.Finish();
        std::printf("  total %.1f s, %s\n", StepTimingView::Seconds(start), outcome.c_str());
        std::fflush(stdout);
    }
    std::printf("  peak memory %.1f MB\n", PeakMegabytes());
    return 0;
}

int LongestCall() {
    const auto largest = static_cast<size_t>(ValidationLimits{}.validate21.last);
    std::vector<uint8_t> source(largest + kValidate21Offsets, 15);
    std::vector<uint8_t> dest(largest + kValidate21Offsets, 0);
    double slowest = 0;
    const char* slowestName = "";
    std::printf("the battery's largest call, %zu bytes, slowest of offsets 0/0, 1/3, 15/0 and 3 rounds\n", largest);
    for (int index = 0; index < CandidateCount(); ++index) {
        SelectMoveFunction(index);
        double longest = 0;
        for (int round = 0; round < 3; ++round) {
            for (const auto& [s, d] : {std::pair{0, 0}, {1, 3}, {15, 0}}) {
                const auto start = Clock::now();
                CallCurrentMove(source.data() + s, dest.data() + d, static_cast<int32_t>(largest), kCallTimeLimit);
                longest = std::max(longest, StepTimingView::Seconds(start));
            }
        }
        std::printf("  %-20s %9.2f ms\n", std::string(Candidates()[static_cast<size_t>(index)].name).c_str(),
                    1000 * longest);
        if (longest > slowest) {
            slowest = longest;
            slowestName = Candidates()[static_cast<size_t>(index)].name.data();
        }
    }
    std::printf("  slowest: %s, %.2f ms\n", slowestName, 1000 * slowest);
    return 0;
}

// The processor time of this thread, which a busy machine changes less than the wall time.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

int PageEdges(const std::vector<std::string>& names) {
    const std::vector<int32_t> counts = PageEdgeCounts();
    std::printf("page-edge tests, %zu counts (0 to %d), median of 3 rounds\n", counts.size(), counts.back());
    double slowest = 0;
    std::string slowestName;
    for (int index = 0; index < CandidateCount(); ++index) {
        const std::string name(Candidates()[static_cast<size_t>(index)].name);
        if (!names.empty() && std::find(names.begin(), names.end(), name) == names.end()) continue;
        SelectMoveFunction(index);
        QuietView view;
        std::vector<double> rounds;
        std::vector<double> processorRounds;
        std::string outcome = "Passed";
        for (int round = 0; round < 3; ++round) {
            const auto start = Clock::now();
            const double processorStart = ThreadSeconds();
            try {
                ValidatePageEdges(view, counts, {}, kCallTimeLimit);
            } catch (const std::exception& e) {
                outcome = std::string("Failed: ") + e.what();
            }
            processorRounds.push_back(ThreadSeconds() - processorStart);
            rounds.push_back(StepTimingView::Seconds(start));
        }
        const double median = Median(rounds);
        std::printf("  %-20s %7.3f s wall %7.3f s processor  %s\n", name.c_str(), median, Median(processorRounds),
                    outcome.c_str());
        std::fflush(stdout);
        if (median > slowest) {
            slowest = median;
            slowestName = name;
        }
    }
    std::printf("  slowest: %s, %.3f s\n", slowestName.c_str(), slowest);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    constexpr std::string_view kUsage =
        "usage: validation_perf [array-copy [size]]   the array-copy test against a bare loop (the default)\n"
        "       validation_perf battery NAME...       every step of the full battery of each\n"
        "       validation_perf longest-call          every candidate's battery's largest call\n"
        "       validation_perf page-edges [NAME...]  every candidate's time for the page-edge tests\n";
    if (perf::AsksForHelp(argc, argv)) return perf::PrintUsage(kUsage, true);
    StartProgram();
    const std::string mode = argc > 1 ? argv[1] : "array-copy";
    if (mode == "array-copy" && argc <= 3) {
        const int size = argc > 2 ? std::atoi(argv[2]) : ValidationLimits{}.arrayCopySize;
        if (size > 0) return ArrayCopy(size);
    }
    if (mode == "longest-call" && argc == 2) return LongestCall();
    if (mode == "page-edges") return PageEdges(std::vector<std::string>(argv + 2, argv + argc));
    if (mode == "battery" && argc > 2) return Battery(std::vector<std::string>(argv + 2, argv + argc));
    return perf::PrintUsage(kUsage, false);
}
