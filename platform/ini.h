// SPDX-License-Identifier: Apache-2.0
#pragma once
// Settings files in the INI format, with the semantics of the private-profile
// functions: a missing file, section or key gives the default; writing creates
// the file and the section and keeps every other line as it was.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

// Where a bare profile name lives: $XDG_CONFIG_HOME/ostrel, or ~/.config/ostrel
// when XDG_CONFIG_HOME is unset, empty or relative.
std::string ProfileDirectory();

// A bare file name ("MoveIni.ini") is placed in ProfileDirectory(); a name with a
// directory part is used as it is.
std::string ProfilePath(const std::string& fileName);

// Section and key names are compared without regard to ASCII case; blanks around
// names and values are ignored, and a value in matching quotes loses them.
std::string ReadProfileString(const std::string& fileName, std::string_view section,
                              std::string_view key, const std::string& defaultValue);

// A decimal integer or 0x followed by hexadecimal digits, optionally signed, in
// the 32-bit range; anything else gives defaultValue.
int32_t ReadProfileInteger(const std::string& fileName, std::string_view section,
                           std::string_view key, int32_t defaultValue);

// Raises "Unable to write to <path>" when the file cannot be written; the old
// file then stays as it was.
void WriteProfileString(const std::string& fileName, std::string_view section, std::string_view key,
                        std::string_view value);
void WriteProfileInteger(const std::string& fileName, std::string_view section,
                         std::string_view key, int32_t value);

std::optional<int32_t> ParseProfileInteger(std::string_view text);

}  // namespace ostrel
