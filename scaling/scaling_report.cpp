// SPDX-License-Identifier: Apache-2.0
#include "scaling/scaling_report.h"

namespace ostrel::scaling {

std::optional<double> ScalingReport::ShareOfLimit(const LevelReport& level, const ScalingPoint& point) {
    for (const ScalingPoint& limit : level.copyLimit) {
        // Matched by thread count, not by index, since a row that failed can have fewer points.
        if (limit.threads != point.threads || limit.failed) continue;
        const double total = limit.TotalBytesPerSecond();
        // 60 against a limit of 80 gives 0.75; a zero limit gives nullopt.
        if (total > 0 && !point.failed) return point.TotalBytesPerSecond() / total;
    }
    return std::nullopt;
}

}  // namespace ostrel::scaling
