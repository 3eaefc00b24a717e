// SPDX-License-Identifier: Apache-2.0
#pragma once
// The straight-line small moves shared by Move_ZEP_SSE2_3 and Move_ZEP_SSE3_1.
#include <cstdint>

#include "candidates/unaligned.h"

namespace ostrel::zep {

// Largest count of either table.
constexpr uint32_t kSmallMoveTop = 55;

// Counts 0 to kSmallMoveTop, units ascending from offset 0.
void ZepSmallForward(const move::Byte* s, move::Byte* d, uint32_t count);

// Counts 0 to kSmallMoveTop, units from the top down.
void ZepSmallBackward(const move::Byte* s, move::Byte* d, uint32_t count);

}  // namespace ostrel::zep
