// SPDX-License-Identifier: Apache-2.0
#pragma once
// A counter for the benchmark tests: every read moves it on by a fixed number of
// ticks, and any one read can be made to fail.
#include <cstdint>
#include <vector>

#include "benchmark/bench_tools.h"
#include "benchmark/tick_counter.h"

namespace ostrel::test {

class SteppingCounter : public TickCounter {
  public:
    SteppingCounter(int64_t ticksPerSecond, int64_t ticksPerRead)
        : ticksPerSecond_(ticksPerSecond), ticksPerRead_(ticksPerRead) {}

    bool Frequency(int64_t& ticksPerSecond) override {
        if (++frequencyReads == failFrequencyRead) return false;
        ticksPerSecond = ticksPerSecond_;
        return true;
    }
    bool Count(int64_t& ticks) override {
        if (++countReads == failCountRead) return false;
        now_ += ticksPerRead_;
        ticks = now_;
        return true;
    }
    void SpanTimed(int64_t startCount, int64_t endCount) override {
        spans.push_back(endCount - startCount);
    }

    int failFrequencyRead = 0;  // 1-based; 0 fails none
    int failCountRead = 0;
    int frequencyReads = 0;
    int countReads = 0;
    std::vector<int64_t> spans;

  private:
    int64_t ticksPerSecond_;
    int64_t ticksPerRead_;
    int64_t now_ = 1'000'000;
};

// Short enough for the default test run; everything but the repetitions is real.
inline constexpr Repetitions kShortRepetitions{
    .subBenchmark1RunsNumerator = 40'000,
    .subBenchmark2RunsNumerator = 10'000,
    .subBenchmark3Runs = 1,
    .subBenchmark4RunsNumerator = 10,
};

}  // namespace ostrel::test
