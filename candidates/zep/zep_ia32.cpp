// SPDX-License-Identifier: Apache-2.0
// The ZEP IA32 moves: 8-byte chunks through the x87 unit, with general-register
// moves around them. One scheme; the four routines differ only in the choices below.
#include "candidates/candidates.h"
#include "candidates/unaligned.h"

using namespace ostrel::move;

namespace {

struct Ia32Choices {
    bool backwardWhenAbove;  // backward for any destination above the source, not only an overlap
    bool smallTable;         // counts 1 to 7 forward as straight-line code, else single bytes
    bool alignFrom132;       // from 132 bytes, align the destination to 8 before the chunks
    bool x87BackwardChunk;   // backward chunks through the x87 unit, else two 32-bit units
};

// A 64-bit integer load and store-and-pop reproduce every 8-byte pattern exactly.
// The value is pushed and popped inside, so the x87 stack stays as found (empty,
// by the calling convention).
inline __attribute__((always_inline)) void X87Chunk(const Byte* s, Byte* d) {
    asm volatile("fildll %1\n\tfistpll %0"
                 : "=m"(*reinterpret_cast<UnalignedU64*>(d))
                 : "m"(*reinterpret_cast<const UnalignedU64*>(s)));
}

inline __attribute__((always_inline)) void Ia32CopyWord(const Byte* s, Byte* d, uint32_t offset) {
    Store32(d + offset, Load32(s + offset));
}

// Counts 1 to 7, one straight-line sequence per count, ascending offsets.
inline __attribute__((always_inline)) void Ia32SmallForward(const Byte* s, Byte* d, uint32_t n) {
    switch (n) {
        case 1:
            d[0] = s[0];
            return;
        case 2:
            Store16(d, Load16(s));
            return;
        case 3:
            Store16(d, Load16(s));
            d[2] = s[2];
            return;
        case 4:
            Store32(d, Load32(s));
            return;
        case 5:
            Store32(d, Load32(s));
            d[4] = s[4];
            return;
        case 6:
            Store32(d, Load32(s));
            Store16(d + 4, Load16(s + 4));
            return;
        case 7:
            Store32(d, Load32(s));
            Store16(d + 4, Load16(s + 4));
            d[6] = s[6];
            return;
        default:
            __builtin_unreachable();
    }
}

template <Ia32Choices C>
inline __attribute__((always_inline)) void Ia32Forward(const Byte* s, Byte* d, uint32_t n) {
    uint32_t i = 0;
    if (n < 8) {
        if constexpr (C.smallTable) {
            Ia32SmallForward(s, d, n);
            return;
        }
        // Without the table the byte tail below copies everything.
    } else {
        if constexpr (C.alignFrom132) {
            if (n >= 132) {
                const auto head =
                    static_cast<uint32_t>((8 - reinterpret_cast<uintptr_t>(d) % 8) % 8);
                for (; i < head; ++i) d[i] = s[i];
            }
        }
        for (; i + 8 <= n; i += 8) X87Chunk(s + i, d + i);
    }
    for (; i < n; ++i) d[i] = s[i];
}

// Never aligns anything and has no table for small counts.
template <Ia32Choices C>
inline __attribute__((always_inline)) void Ia32Backward(const Byte* s, Byte* d, uint32_t n) {
    while (n >= 8) {
        n -= 8;
        if constexpr (C.x87BackwardChunk) {
            X87Chunk(s + n, d + n);
        } else {
            Ia32CopyWord(s, d, n + 4);
            Ia32CopyWord(s, d, n);
        }
    }
    while (n > 0) {
        --n;
        d[n] = s[n];
    }
}

template <Ia32Choices C>
inline __attribute__((always_inline)) void Ia32Move(const void* source, void* dest, int32_t count) {
    const auto* s = static_cast<const Byte*>(source);
    auto* d = static_cast<Byte*>(dest);
    if (count <= 0 || d == s) return;
    const auto n = static_cast<uint32_t>(count);
    const auto src = reinterpret_cast<uintptr_t>(s);
    const auto dst = reinterpret_cast<uintptr_t>(d);
    const bool backward = dst > src && (C.backwardWhenAbove || dst - src < n);
    if (backward) {
        Ia32Backward<C>(s, d, n);
    } else {
        Ia32Forward<C>(s, d, n);
    }
}

}  // namespace

extern "C" void Move_ZEP_IA32_1(const void* source, void* dest, int32_t count) {
    Ia32Move<Ia32Choices{.backwardWhenAbove = false,
                         .smallTable = true,
                         .alignFrom132 = false,
                         .x87BackwardChunk = false}>(source, dest, count);
}

extern "C" void Move_ZEP_IA32_2(const void* source, void* dest, int32_t count) {
    Ia32Move<Ia32Choices{.backwardWhenAbove = false,
                         .smallTable = true,
                         .alignFrom132 = true,
                         .x87BackwardChunk = false}>(source, dest, count);
}

extern "C" void Move_ZEP_IA32_4(const void* source, void* dest, int32_t count) {
    Ia32Move<Ia32Choices{.backwardWhenAbove = false,
                         .smallTable = true,
                         .alignFrom132 = true,
                         .x87BackwardChunk = true}>(source, dest, count);
}

extern "C" void Move_ZEP_IA32_5(const void* source, void* dest, int32_t count) {
    Ia32Move<Ia32Choices{.backwardWhenAbove = true,
                         .smallTable = false,
                         .alignFrom132 = false,
                         .x87BackwardChunk = false}>(source, dest, count);
}
