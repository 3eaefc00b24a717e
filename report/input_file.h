// SPDX-License-Identifier: Apache-2.0
#pragma once
// Input files of the readers, read within fixed bounds: nothing in them is trusted.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/diagnostic.h"

namespace ostrel {

inline constexpr size_t kMaxInputFileBytes = 64u << 20;
inline constexpr size_t kMaxInputLines = 1'000'000;
inline constexpr size_t kMaxLineBytes = 64u << 10;

// The whole file, or nothing with a diagnostic when it cannot be read or is
// larger than kMaxInputFileBytes.
std::optional<std::string> ReadInputFile(const std::string& path,
                                         std::vector<Diagnostic>& diagnostics);

// The lines of text without their ends (CR LF or LF); a final line end starts no
// further line. Views into text. Beyond kMaxInputLines the rest is left out, with a
// diagnostic for fileName.
std::vector<std::string_view> SplitLines(std::string_view text, const std::string& fileName,
                                         std::vector<Diagnostic>& diagnostics);

}  // namespace ostrel
