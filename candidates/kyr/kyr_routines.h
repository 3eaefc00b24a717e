// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the KYR instruction-set candidates share: the small moves, the x87
// 8-byte loops and the entry dispatch.
#include <cstdint>

#include "candidates/unaligned.h"

namespace ostrel::kyr {

using move::Byte;

// The n bytes (0 to 36) that end at sourceEnd go to the n bytes that end at
// destEnd, low units first: correct for any overlap with the source above.
void SmallMoveForward(const Byte* sourceEnd, Byte* destEnd, uint32_t n);

// n bytes (0 to 36), high units first: correct for any overlap with the source below.
void SmallMoveBackward(const Byte* source, Byte* dest, uint32_t n);

// 8-byte units through the x87 unit, n >= 37. Forward is correct for a source
// above the destination, backward for a destination inside the source range.
void FpuMoveForward(const Byte* source, Byte* dest, uint32_t n);
void FpuMoveBackward(const Byte* source, Byte* dest, uint32_t n);

using RangeMove = void (*)(const Byte* source, Byte* dest, uint32_t n);

// Up to 36 bytes the address order alone picks the direction; above that a
// destination below the source or clear of it goes forward, and only a
// destination inside the source range goes backward.
template <RangeMove Forward, RangeMove Backward>
inline void EntryDispatch(const void* source, void* dest, int32_t count) {
    const auto* s = static_cast<const Byte*>(source);
    auto* d = static_cast<Byte*>(dest);
    const auto src = reinterpret_cast<uintptr_t>(s);
    const auto dst = reinterpret_cast<uintptr_t>(d);
    const auto n = static_cast<uint32_t>(count);
    if (n <= 36) {  // a negative count is a huge unsigned one
        if (src > dst) {
            SmallMoveForward(s + n, d + n, n);
        } else if (src < dst) {
            SmallMoveBackward(s, d, n);
        }
        return;
    }
    if (count <= 0 || src == dst) return;
    if (src > dst || src + n <= dst) {
        Forward(s, d, n);
    } else {
        Backward(s, d, n);
    }
}

}  // namespace ostrel::kyr
