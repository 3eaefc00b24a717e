// SPDX-License-Identifier: Apache-2.0
#pragma once
// ostrel --rank FILE... [--csv FILE] [--json FILE]
#include <ostream>
#include <string>
#include <vector>

namespace ostrel {

// arguments: what follows "--rank". Prints the rankings on out, problems with the
// inputs on err. Exit code 0, 1 when no file held a figure or an output could not be
// written, 2 for a usage error.
int RunRankCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace ostrel
