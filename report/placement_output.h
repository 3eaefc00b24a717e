// SPDX-License-Identifier: Apache-2.0
#pragma once
// A placement study as a text table of each move's slow windows, as JSON in Google
// Benchmark's layout ("Move_X/Placement/4096/forward/offset:17") and as CSV, one row
// per move, size, direction and offset.
#include <string>

#include "placement/placement_run.h"
#include "report/run_data.h"

namespace ostrel::report {

std::string PlacementText(const placement::PlacementReport& report);
std::string PlacementJson(const placement::PlacementReport& report, const RunContext& context);
std::string PlacementCsv(const placement::PlacementReport& report);

}  // namespace ostrel::report
