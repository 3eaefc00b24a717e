// SPDX-License-Identifier: Apache-2.0
#pragma once
#include <string>
#include <string_view>

namespace ostrel {

// The running system: its distribution name and its kernel release.
struct OsVersion {
    std::string name;  // PRETTY_NAME of /etc/os-release; empty when there is none
    int major = 0;     // the first three numbers of the kernel release
    int minor = 0;
    int patch = 0;
    std::string rest;  // the kernel release after them and one separator, e.g. "13-amd64"
};

// Reads uname(2) and /etc/os-release. Raises OsError when uname fails.
OsVersion QueryOsVersion();

// The value of PRETTY_NAME in the text of an os-release file, unquoted.
std::string PrettyNameOf(std::string_view osRelease);

// Fills major, minor, patch and rest from a kernel release such as "6.1.0-13-amd64".
void SplitKernelRelease(std::string_view release, OsVersion& version);

}  // namespace ostrel
