// SPDX-License-Identifier: Apache-2.0
#include "report/number_text.h"

#include <charconv>
#include <cmath>

namespace ostrel {

namespace {

// std::to_chars formats without looking at the locale.
template <typename... Format>
std::string Chars(auto value, Format... format) {
    // Formats numbers as text through std::to_chars on a fixed stack buffer, picking fixed,
    // shortest or 15-digit form. FixedDecimals hands large values to ShortestText, which keeps the
    // digits before the point few enough for the buffer.
    char text[512];
    const auto result = std::to_chars(text, text + sizeof text, value, format...);
    return std::string(text, result.ptr);
}

}  // namespace

std::string FixedDecimals(double value, int decimals) {
    // Infinities and NaN skip this branch and come out as "inf" or "nan" below. 2596.13 with one
    // decimal gives "2596.1".
    if (std::isfinite(value) && std::fabs(value) >= 1e15) return ShortestText(value);
    return Chars(value, std::chars_format::fixed, decimals);
}

std::string ShortestText(double value) {
    return Chars(value);
}

std::string SignificantText(long double value) {
    return Chars(value, std::chars_format::general, 15);
}

std::string ByteSizeText(int64_t bytes) {
    // Only exact multiples take the larger unit, so no size is rounded: 1048576 is "1 MiB", 3072
    // is "3 KiB", but 1536 stays "1536 B".
    if (bytes >= (1 << 20) && bytes % (1 << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " B";
}

}  // namespace ostrel
