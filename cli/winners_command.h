// SPDX-License-Identifier: Apache-2.0
#pragma once
// ostrel --winners FILE... [--csv FILE] [--json FILE]: the fastest candidate per size of
// benchmark results; and --compose FILE, the move those winners make together.
#include <ostream>
#include <string>

#include "cli/command_line.h"

namespace ostrel {

// Prints the classes of winners on out, problems with the inputs on err. Exit code 0,
// 1 when no file held a size figure or an output could not be written.
int RunWinnersCommand(const CommandLine& line, std::ostream& out, std::ostream& err);

// Adds Move_Composed, made of the winners of file, to the registry and shows its table
// on err. 0, or the exit code after telling err why not: 2 when a winner is no
// candidate here, 1 when the file holds no size figure.
int ComposeMove(const std::string& file, std::ostream& err);

}  // namespace ostrel
