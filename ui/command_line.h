#pragma once
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ostrel {

// The long options that print something instead of opening the window:
// --sysinfo, --help, --version, and an error (exit code 2) for any other
// argument beginning with "--" but --candidates. Arguments before a lone "--" are looked at;
// everything else (the batch switches -C, /B, ...) is left to the window.
// Returns the exit code when an option was handled, nothing when the program
// goes on.
std::optional<int> RunInformationOptions(int argc, char** argv, std::ostream& out,
                                         std::ostream& err);

// The values of "--candidates FILES" and "--candidates=FILES", taken out of the
// window's parameters so that the batch switches see only their own.
std::vector<std::string> TakeCandidatesOptions(std::vector<std::string>& parameters);

}  // namespace ostrel
