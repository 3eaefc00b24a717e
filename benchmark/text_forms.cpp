// SPDX-License-Identifier: Apache-2.0
#include "benchmark/text_forms.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <iterator>

namespace ostrel {

namespace {

constexpr int kSignificantDigits = 9;

}  // namespace

int HexDigitValue(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return 99999;
}

std::string AddressText(uintptr_t address) {
    char text[2 * sizeof(uintptr_t) + 1];
    std::snprintf(text, sizeof text, "%0*" PRIXPTR, static_cast<int>(2 * sizeof(uintptr_t)),
                  address);
    return text;
}

std::string AddressText(const void* address) {
    return AddressText(reinterpret_cast<uintptr_t>(address));
}

std::string FixedText(long double value, int decimals, std::string_view separator) {
    // to_chars, unlike printf, ignores the process's locale, which Qt sets.
    // Rounded to 9 significant digits first, to learn how many integer digits the value keeps.
    char scientific[64];
    const char* scientificEnd = std::to_chars(scientific, scientific + sizeof scientific, value,
                                              std::chars_format::scientific, kSignificantDigits - 1)
                                    .ptr;
    const char* e = std::find(static_cast<const char*>(scientific), scientificEnd, 'e');
    const char* exponentDigits = e + 1 + (e[1] == '+' ? 1 : 0);
    int exponent = 0;
    std::from_chars(exponentDigits, scientificEnd, exponent);
    const int shown = std::min(decimals, kSignificantDigits - 1 - exponent);

    std::string digits;
    if (shown >= 0) {
        char fixed[64];
        digits.assign(
            fixed,
            std::to_chars(fixed, fixed + sizeof fixed, value, std::chars_format::fixed, shown).ptr);
    } else {
        // More integer digits than significant ones: the 9 digits, then zeros.
        std::copy_if(static_cast<const char*>(scientific), e, std::back_inserter(digits),
                     [](char c) { return c != '.'; });
        digits.append(static_cast<size_t>(exponent - (kSignificantDigits - 1)), '0');
    }
    // Decimals below the ninth significant digit are zeros.
    const int printed = std::max(shown, 0);
    if (decimals > printed) {
        if (printed == 0) digits += '.';
        digits.append(static_cast<size_t>(decimals - printed), '0');
    }
    std::string text;
    for (char c : digits) {
        if (c == '.')
            text += separator;
        else
            text += c;
    }
    return text;
}

}  // namespace ostrel
