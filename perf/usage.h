// SPDX-License-Identifier: Apache-2.0
#pragma once
// The performance programs' --help: their usage on stdout, exit code 0; a wrong
// argument gets the usage on stderr and exit code 2.
#include <cstdio>
#include <string_view>

namespace ostrel::perf {

inline bool AsksForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--help") return true;
    return false;
}

// Prints usage (one or more lines) for --help or a wrong argument; the exit code.
inline int PrintUsage(std::string_view usage, bool asked) {
    std::fprintf(asked ? stdout : stderr, "%.*s", static_cast<int>(usage.size()), usage.data());
    return asked ? 0 : 2;
}

}  // namespace ostrel::perf
