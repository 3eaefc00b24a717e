// SPDX-License-Identifier: Apache-2.0
#include "candidates/kyr/kyr_family.h"

namespace ostrel::kyr {

namespace {
size_t nonTemporalLimit = 0;
}  // namespace

// Widened before multiplying, so a large l2KB cannot wrap at 32 bits; 256 gives 131,072.
void InitKyrFamily(uint32_t l2KB) { nonTemporalLimit = size_t{l2KB} * 512; }

size_t NonTemporalLimit() { return nonTemporalLimit; }

}  // namespace ostrel::kyr
