// SPDX-License-Identifier: Apache-2.0
#pragma once
#include <optional>
#include <ostream>

#include "cli/command_line.h"

namespace ostrel {

// ostrel --validate [NAME...] [--jobs N] [--json FILE] [--csv FILE]
// ostrel --bench [NAME...] [--repetitions N] [--json FILE] [--csv FILE]
// ostrel --workloads [NAME...] [--mix MIX,...] [--mix-file FILE] [--level L1,L2,LLC,DRAM]
//                   [--repetitions N] [--seed S] [--json FILE] [--csv FILE]
// Runs the command the line names and returns its exit code (2 for a usage error or an
// unknown candidate). Needs the module initialisations done; uses no window system.
int RunHeadlessCommand(const CommandLine& line, std::ostream& out, std::ostream& err);

// The same from the program's arguments (argv[0] its name); nothing when they name
// none of these commands.
std::optional<int> RunHeadlessCommand(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace ostrel
