// SPDX-License-Identifier: Apache-2.0
#pragma once
// ostrel --placement [NAME...] [--sizes S,...] [--duration MS]
//                    [--json FILE] [--csv FILE] [--plot FILE.png]
#include <ostream>
#include <string>

#include "cli/command_line.h"
#include "cli/progress_line.h"
#include "placement/placement_run.h"

namespace ostrel {

// Draws the report as a PNG (with Qt, from ui/); an error text, empty when written.
using PlacementPlotter = std::string (*)(const placement::PlacementReport& report, const std::string& path);

// Runs the command the line names; its exit code: 0, 1 when a move failed or an output
// could not be written, 2 for a usage error or an unknown candidate.
int RunPlacementCommand(const CommandLine& line, std::ostream& out, std::ostream& err, ProgressLine& progress,
                        PlacementPlotter plot);

}  // namespace ostrel
