// SPDX-License-Identifier: Apache-2.0
#pragma once
#include <cstdint>
#include <string>

namespace ostrel {

// The four parts of a file version, as in 9.4.1.0.
struct FileVersion {
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t release = 0;
    uint32_t build = 0;
    bool operator==(const FileVersion&) const = default;
};

// The program version stamped into an executable file: every program linking
// this carries it as the ELF note "Ostrel" (from CMake's project version).
// All four parts are 0 for a file without that note or one that cannot be read.
FileVersion ReadFileVersion(const std::string& fileName);

// The running program's own executable file.
inline constexpr char kOwnExecutable[] = "/proc/self/exe";

}  // namespace ostrel
