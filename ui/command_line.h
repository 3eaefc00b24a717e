#pragma once
#include <optional>
#include <ostream>

namespace ostrel {

// The long options that print something instead of opening the window:
// --sysinfo, --help, --version, and an error (exit code 2) for any other
// argument beginning with "--". Arguments before a lone "--" are looked at;
// everything else (the batch switches -C, /B, ...) is left to the window.
// Returns the exit code when an option was handled, nothing when the program
// goes on.
std::optional<int> RunInformationOptions(int argc, char** argv, std::ostream& out,
                                         std::ostream& err);

}  // namespace ostrel
