// SPDX-License-Identifier: Apache-2.0
#pragma once
// Workloads made small for the default test run: short spans and sequences, small levels.
#include <vector>

#include "workload/levels.h"
#include "workload/workload_run.h"

namespace ostrel::test {

inline workload::WorkloadLimits ShortWorkloadLimits() {
    workload::WorkloadLimits limits;
    limits.shortestSpan = std::chrono::microseconds(200);
    limits.timeCap = std::chrono::milliseconds(5);
    limits.harnessTimeCap = std::chrono::milliseconds(2);
    limits.shortestSequence = 256;
    limits.longestSequence = 512;
    return limits;
}

inline std::vector<workload::Level> ShortLevels() {
    return {{"L1", 8 << 10}, {"L2", 64 << 10}};
}

}  // namespace ostrel::test
