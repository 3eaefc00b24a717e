// The cost of the validation harness. "array-copy [size]" runs the array-copy
// test with Move_RTL_IA32_1 through a view that does nothing, beside a bare loop
// doing the same fills, moves and checks, and prints both times and their ratio.
// "battery NAME..." runs the full battery on each named candidate and prints the
// time of every step. Both print the peak memory of the process.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/registry.h"
#include "app/startup.h"
#include "perf/quiet_view.h"
#include "validation/array_copy_test.h"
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

// The same work as the array-copy test with nothing around it.
double BareArrayCopy(int32_t maxSize) {
    std::vector<uint8_t> pattern(static_cast<size_t>(maxSize));
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<uint8_t>(i % 255 + 1);
    std::vector<uint8_t> sourceBuffer(kRunBufferSize);
    std::vector<uint8_t> destBuffer(kRunBufferSize);
    uint8_t* const source = sourceBuffer.data();
    uint8_t* const dest = destBuffer.data();
    MoveFunction volatile move = Move_RTL_IA32_1;

    const auto start = Clock::now();
    for (int32_t size = 1; size <= maxSize; ++size) {
        const auto n = static_cast<size_t>(size);
        std::memcpy(source, pattern.data(), n);
        std::memset(dest, 0, n);
        move(source, dest, size);
        if (std::memcmp(dest, source, n) != 0) throw std::runtime_error("bare loop: wrong byte");
        const size_t rest = static_cast<size_t>(maxSize) - n;
        if (rest > 0 && (dest[n] != 0 || std::memcmp(dest + n, dest + n + 1, rest - 1) != 0))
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
    std::printf("array copy, sizes 1 to %d, Move_RTL_IA32_1\n", maxSize);
    std::fflush(stdout);
    const double bare = BareArrayCopy(maxSize);
    std::printf("  bare loop  %9.2f s\n", bare);
    std::fflush(stdout);
    const double harness = HarnessArrayCopy(maxSize);
    std::printf("  harness    %9.2f s\n", harness);
    std::printf("  ratio      %9.3f\n", harness / bare);
    std::printf("  peak memory %.1f MB\n", PeakMegabytes());
    return 0;
}

int Battery(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        int index = 0;
        while (index < kCandidateCount && kCandidates[static_cast<size_t>(index)].name != name) ++index;
        if (index == kCandidateCount) {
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

}  // namespace

int main(int argc, char** argv) {
    StartProgram();
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "array-copy")
        return ArrayCopy(argc > 2 ? std::atoi(argv[2]) : ValidationLimits{}.arrayCopySize);
    if (mode == "battery" && argc > 2) return Battery(std::vector<std::string>(argv + 2, argv + argc));
    std::fprintf(stderr, "usage: %s array-copy [size] | battery NAME...\n", argv[0]);
    return 2;
}
