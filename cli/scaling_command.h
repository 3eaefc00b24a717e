// SPDX-License-Identifier: Apache-2.0
#pragma once
// ostrel --scaling [NAME...] [--threads N,N...] [--level L1,L2,LLC,DRAM] [--duration MS]
//                  [--mix MIX | --mix-file FILE] [--seed S]
//                  [--json FILE] [--csv FILE] [--plot FILE.png]
#include <optional>
#include <ostream>
#include <string>

#include "cli/command_line.h"
#include "cli/progress_line.h"
#include "scaling/scaling_report.h"

namespace ostrel {

// Draws the report as a PNG (with Qt, from ui/); an error text, empty when written.
using ScalingPlotter = std::string (*)(const scaling::ScalingReport& report, const std::string& path);

// Runs the command the line names; its exit code: 0, 1 when a move failed or an output
// could not be written, 2 for a usage error.
int RunScalingCommand(const CommandLine& line, std::ostream& out, std::ostream& err, ProgressLine& progress,
                      ScalingPlotter plot);

}  // namespace ostrel
