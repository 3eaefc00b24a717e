#include "benchmark/text_forms.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

std::string FixedText(long double value, int decimals, char separator) {
    // Rounded to 9 significant digits first, to learn how many integer digits the value keeps.
    char scientific[48];
    std::snprintf(scientific, sizeof scientific, "%.*Le", kSignificantDigits - 1, value);
    const int exponent = std::atoi(std::strchr(scientific, 'e') + 1);
    const int shown = std::min(decimals, kSignificantDigits - 1 - exponent);

    std::string text;
    if (shown >= 0) {
        char fixed[64];
        std::snprintf(fixed, sizeof fixed, "%.*Lf", shown, value);
        text = fixed;
    } else {
        // More integer digits than significant ones: the 9 digits, then zeros.
        for (const char* c = scientific; *c != 'e'; ++c)
            if (*c != '.') text += *c;
        text.append(static_cast<size_t>(exponent - (kSignificantDigits - 1)), '0');
    }
    // Decimals below the ninth significant digit are zeros.
    const int printed = std::max(shown, 0);
    if (decimals > printed) {
        if (printed == 0) text += '.';
        text.append(static_cast<size_t>(decimals - printed), '0');
    }
    std::replace(text.begin(), text.end(), '.', separator);
    return text;
}

}  // namespace ostrel
