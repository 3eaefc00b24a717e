// SPDX-License-Identifier: Apache-2.0
#pragma once
#include <optional>
#include <ostream>
#include <string_view>

namespace ostrel {

// ostrel --validate [NAME...] [--jobs N] [--json FILE] [--csv FILE]
// ostrel --bench [NAME...] [--repetitions N] [--json FILE] [--csv FILE]
// ostrel --workloads [NAME...] [--mix MIX,...] [--mix-file FILE] [--level L1,L2,LLC,DRAM]
//                   [--repetitions N] [--seed S] [--json FILE] [--csv FILE]
// Runs the command when the arguments hold --validate, --bench or --workloads and returns its
// exit code (2 for a usage error or an unknown candidate); nothing otherwise.
// Needs the module initialisations done; uses no window system.
std::optional<int> RunHeadlessCommand(int argc, char** argv, std::ostream& out, std::ostream& err);

// The value of --jobs, a whole number from 1 to 4096; raises std::invalid_argument
// with the usage message otherwise.
int JobsValue(std::string_view text);

}  // namespace ostrel
