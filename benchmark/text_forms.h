// SPDX-License-Identifier: Apache-2.0
#pragma once
// How the benchmarking subsystem writes numbers and addresses.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/locale_text.h"

namespace ostrel {

// '0'..'9' give 0..9, 'A'..'F' give 10..15, anything else 99999.
int HexDigitValue(char digit);

// Upper-case hexadecimal with as many digits as a pointer has (16 on x86-64).
std::string AddressText(uintptr_t address);
std::string AddressText(const void* address);

// Plain decimal notation with at most 9 significant digits and exactly `decimals`
// decimals; digits beyond the ninth significant one are zeros. The same
// whatever locale the process has set.
std::string FixedText(long double value, int decimals,
                      std::string_view separator = DecimalSeparator());

}  // namespace ostrel
