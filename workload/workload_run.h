// SPDX-License-Identifier: Apache-2.0
#pragma once
// Candidates over size mixes at working-set levels: per mix and level a call sequence is
// drawn, every call of it made once through the guard and checked, then timed in spans
// until the figure is stable.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "benchmark/bench_tools.h"
#include "candidates/candidates.h"
#include "report/run_data.h"
#include "workload/levels.h"
#include "workload/mix.h"

namespace ostrel::workload {

// The real values; tests run with smaller ones.
struct WorkloadLimits {
    std::chrono::nanoseconds shortestSpan = std::chrono::milliseconds(10);
    double tolerance = 0.01;  // the last stableSpans spans within this of each other
    int stableSpans = 3;
    std::chrono::nanoseconds timeCap = std::chrono::milliseconds(500);  // per mix and level
    std::chrono::nanoseconds harnessTimeCap = std::chrono::milliseconds(200);
    size_t shortestSequence = 4096;
    size_t longestSequence = size_t{1} << 19;
};

struct WorkloadCandidate {
    std::string name;
    MoveFunction move = nullptr;
};

struct WorkloadPlan {
    std::vector<SizeMix> mixes;
    std::vector<Level> levels;
    uint64_t seed = 1;
    int repetitions = 1;
};

// Told before each mix and level of each candidate: what runs, and how far the run is.
using WorkloadProgress =
    std::function<void(const std::string& text, int64_t done, int64_t total)>;

// Every candidate over every mix and level, repetitions times; results grouped by
// candidate (in the order given), repetitions in order. A candidate that faults, breaks
// a duty or moves wrong bytes gets a failed run with the message and no further figures
// in that repetition; the others go on. Mix and level are the outer loops, so the
// candidates meet the same machine state and one buffer is held at a time.
// tools gives the counter, the watchdog's limits and the checks (BenchTools).
std::vector<report::WorkloadRun> RunWorkloads(const WorkloadPlan& plan,
                                              const std::vector<WorkloadCandidate>& candidates,
                                              const BenchTools& tools, const WorkloadLimits& limits,
                                              const WorkloadProgress& progress = {});

// The geometric mean; 0 for no values or any value <= 0.
double GeometricMean(const std::vector<double>& values);

}  // namespace ostrel::workload
