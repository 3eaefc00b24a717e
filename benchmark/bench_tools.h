// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the benchmark commands need besides the window and the application state.
// The defaults are the real ones; tests replace them.
#include <array>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "app/guarded_move.h"
#include "benchmark/constants.h"
#include "benchmark/measurement.h"
#include "benchmark/tick_counter.h"
#include "platform/sleep.h"

namespace ostrel {

// One timed span of a sub-benchmark: a block size of sub-benchmarks 1 to 4, or the
// one span of sub-benchmark 5 (arraySize 0).
struct MeasuredSize {
    int subBenchmark = 0;  // 1 to 5
    int32_t step = 0;      // from 1 within the sub-benchmark
    int64_t arraySize = 0;
    int64_t calls = 0;  // candidate calls inside the span
    Throughput throughput;
};

// A completed benchmark run: the five results, their weighted values and the sum.
struct MeasuredRun {
    std::array<long double, 5> results{};
    std::array<long double, 5> weighted{};
    long double sum = 0;
};

// Told of a benchmark run as it goes, for results kept as data; each may be empty.
struct BenchListeners {
    std::function<void(const std::string& candidate)> runStarted;
    std::function<void(const MeasuredSize&)> sizeMeasured;  // also outside a run (speed buttons)
    std::function<void(const MeasuredRun* run)> runEnded;   // null when the run failed
    std::function<void(const std::string& reason)> runFailed;  // before runEnded(nullptr)
};

struct BenchTools {
    TickCounter* counter = &SystemCounter();
    Repetitions repetitions;
    std::function<void(uint32_t milliseconds)> sleep = SleepMilliseconds;
    std::function<std::time_t()> clock = [] { return std::time(nullptr); };  // dates the log
    // The watchdog stops the probe call of a size, or a timed span, that takes longer.
    std::chrono::milliseconds callTimeLimit = kCallTimeLimit;
    std::chrono::milliseconds spanTimeLimit = kSpanTimeLimit;
    // The probe before each size and the checks after each span; off only where
    // their cost is measured.
    bool checkCandidate = true;
    // Holds the thread on its processor for each benchmark run; off only to measure what
    // that changes.
    bool pinToProcessor = true;
    BenchListeners listeners;
};

}  // namespace ostrel
