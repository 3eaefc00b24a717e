// SPDX-License-Identifier: Apache-2.0
#pragma once
// ostrel --rank FILE... [--csv FILE] [--json FILE]
#include <ostream>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace ostrel {

// line: a --rank command line, read. Prints the rankings (or the help) on out, problems
// with the inputs on err. Exit code 0, 1 when no file held a figure or an output could
// not be written, 2 for a usage error.
int RunRankCommand(const CommandLine& line, std::ostream& out, std::ostream& err);
// arguments: what follows "--rank", read as the program reads its line.
int RunRankCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace ostrel
