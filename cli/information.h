// SPDX-License-Identifier: Apache-2.0
#pragma once
// The commands that print something and exit: --help (and each command's help),
// --version, --sysinfo, --list-candidates and --list-mixes.
#include <ostream>
#include <string>

#include "cli/command_line.h"

namespace ostrel {

// Whether the line asks for one of them (--help with any command included).
bool IsInformation(const CommandLine& line);

// Prints what the line asks for; its exit code: 0, or 1 when it fails or its output
// cannot be written. --list-candidates lists the registry as it is when called.
int RunInformation(const CommandLine& line, std::ostream& out, std::ostream& err,
                   const std::string& dataFolder);

}  // namespace ostrel
