// SPDX-License-Identifier: Apache-2.0
#include "platform/os_version.h"

#include <sys/utsname.h>

#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/os_error.h"

namespace ostrel {

namespace {

// An os-release value: shell-like, optionally in single or double quotes,
// where a double-quoted value may escape \ " $ and ` with a backslash.
std::string Unquote(std::string_view value) {
    // A backslash has no special meaning in single quotes, so the inner text is taken as it
    // stands.
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
        return std::string(value.substr(1, value.size() - 2));
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::string(value);
    value = value.substr(1, value.size() - 2);
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        // Skipping the backslash leaves the escaped character to be appended: \$ becomes $, while
        // \n keeps both characters, as does a backslash at the very end.
        if (value[i] == '\\' && i + 1 < value.size() &&
            std::string_view("\\\"$`").find(value[i + 1]) != std::string_view::npos)
            ++i;
        text += value[i];
    }
    return text;
}

std::string ReadWholeFile(const char* fileName) {
    std::ifstream file(fileName, std::ios::binary);
    std::ostringstream text;
    // A file that could not be opened adds nothing here, so the caller gets empty text instead of
    // an error.
    text << file.rdbuf();
    return text.str();
}

}  // namespace

std::string PrettyNameOf(std::string_view osRelease) {
    constexpr std::string_view kKey = "PRETTY_NAME=";
    while (!osRelease.empty()) {
        const size_t end = osRelease.find('\n');
        std::string_view line = osRelease.substr(0, end);
        // The last line may lack its newline; the remainder is then empty and ends the loop.
        osRelease = end == std::string_view::npos ? std::string_view() : osRelease.substr(end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        if (line.starts_with(kKey)) return Unquote(line.substr(kKey.size()));
    }
    return {};
}

// Moves one position from left to right. "6.1.0-13-amd64" gives 6, 1, 0 and "13-amd64"; "6.1-rc2"
// gives 6, 1, 0 and "rc2", because the third number finds no dot and stays 0.
void SplitKernelRelease(std::string_view release, OsVersion& version) {
    int* const numbers[] = {&version.major, &version.minor, &version.patch};
    const char* position = release.data();
    const char* const end = release.data() + release.size();
    for (size_t i = 0; i < std::size(numbers); ++i) {
        *numbers[i] = 0;
        if (i > 0) {
            if (position == end || *position != '.') continue;
            ++position;
        }
        // Without digits from_chars leaves the number at 0 and returns the position it was given,
        // so the unread text ends up in rest.
        position = std::from_chars(position, end, *numbers[i]).ptr;
    }
    if (position != end && std::string_view("-.+_~").find(*position) != std::string_view::npos)
        ++position;
    version.rest.assign(position, end);
}

OsVersion QueryOsVersion() {
    utsname system{};
    if (uname(&system) != 0) RaiseLastOsError();
    OsVersion version;
    SplitKernelRelease(system.release, version);
    // Only uname can make this fail; an unreadable os-release just leaves the name empty.
    version.name = PrettyNameOf(ReadWholeFile("/etc/os-release"));
    return version;
}

}  // namespace ostrel
