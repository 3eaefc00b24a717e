// SPDX-License-Identifier: Apache-2.0
#pragma once
// Readable names for the cases of parameterised tests, as ctest lists them:
// the case's position, then its own words with every character a test name
// cannot hold made "_" ("3_Access_violation", "12_minus7"), cut short so that
// a line of ctest's output fits a terminal.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel::test {

inline std::string CaseName(size_t index, std::string_view words) {
    std::string text;
    for (const char c : words) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            text += c;
        } else {
            const char* part = c == '-' ? "minus" : "";
            if (!text.empty() && text.back() != '_') text += '_';
            text += part;
        }
    }
    constexpr size_t kMostCharacters = 28;
    if (text.size() > kMostCharacters) text.resize(kMostCharacters);
    while (!text.empty() && text.back() == '_') text.pop_back();
    return std::to_string(index) + (text.empty() ? "" : "_" + text);
}

// A number as it is written in hexadecimal ("0x6D8"), for names.
inline std::string HexText(uint64_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string digits;
    do {
        digits.insert(digits.begin(), kDigits[value % 16]);
        value /= 16;
    } while (value != 0);
    return "0x" + digits;
}

// A name generator for INSTANTIATE_TEST_SUITE_P from a function that puts a
// case in words.
template <class Describe>
auto NamedBy(Describe describe) {
    return [describe](const auto& info) { return CaseName(info.index, describe(info.param)); };
}

}  // namespace ostrel::test
