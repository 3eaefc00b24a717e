// SPDX-License-Identifier: Apache-2.0
#pragma once
#include <cstdint>
#include <string_view>

namespace ostrel {

// The name of an old processor that reports no brand text, by its vendor
// identification text, family and model (the extended fields in the upper
// hexadecimal digits for family 15). Empty for pairs and vendors not listed.
std::string_view ModelNameLookup(std::string_view vendorText, uint32_t family, uint32_t model);

}  // namespace ostrel
