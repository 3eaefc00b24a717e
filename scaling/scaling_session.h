// SPDX-License-Identifier: Apache-2.0
#pragma once
// The scaling measurement of a set of moves over levels and thread counts, with the
// machine's own figures measured the same way first.
#include <functional>
#include <string>
#include <vector>

#include "scaling/scaling_report.h"

namespace ostrel::scaling {

struct NamedMove {
    std::string name;
    MoveFunction move;
};

struct ScalingPlan {
    std::vector<NamedMove> candidates;
    std::vector<Level> levels;
    std::vector<int> threadCounts;
    ScalingSetup setup;
};

// Called before each figure: what is measured next, and how many of all are done.
using ScalingProgress =
    std::function<void(const std::string& name, Level level, int threads, size_t done, size_t total)>;
// Asked between figures; true ends the run early (the figures so far are kept).
using ScalingCancel = std::function<bool()>;

// The thread counts 1, 2, 4, ... below processors, and processors itself.
std::vector<int> DefaultThreadCounts(int processors);

ScalingReport RunScaling(const ScalingPlan& plan, const ScalingProgress& progress = {},
                         const ScalingCancel& cancel = {});

}  // namespace ostrel::scaling
