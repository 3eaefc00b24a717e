// SPDX-License-Identifier: Apache-2.0
#pragma once
// A whole scaling run: per level the machine's own figures and every candidate's, at
// each thread count.
#include <optional>
#include <string>
#include <vector>

#include "scaling/scaling_run.h"

namespace ostrel::scaling {

struct ScalingRow {
    std::string name;
    std::vector<ScalingPoint> points;  // one per thread count; fewer when it failed
    bool failed = false;
    std::string message;
};

struct LevelReport {
    Level level = Level::L1;
    // The fastest example copy at each thread count, and which one it was.
    std::vector<ScalingPoint> copyLimit;
    std::vector<std::string> copyLimitMove;
    ScalingRow readOnly;  // fixed blocks, with or without a mix
    ScalingRow writeOnly;
    std::vector<ScalingRow> candidates;
};

struct ScalingReport {
    std::vector<int> threadCounts;
    std::vector<LevelReport> levels;
    double durationSeconds = 0;
    // The mix the candidates' and the copy limit's sizes were drawn from, and the seed;
    // empty: fixed blocks. The read-only and write-only kernels move fixed blocks always.
    std::string mix;
    uint64_t seed = 0;
    // A candidate figure's part of the copy limit at the same level and thread count.
    static std::optional<double> ShareOfLimit(const LevelReport& level, const ScalingPoint& point);
};

}  // namespace ostrel::scaling
