// SPDX-License-Identifier: Apache-2.0
// The reference candidates: the library's memmove, a byte loop, and the QX
// general-register move.
#include <cstring>
#include <utility>

#include "candidates/candidates.h"
#include "candidates/unaligned.h"

using namespace ostrel::move;

extern "C" void Move_RTL_IA32_1(const void* source, void* dest, int32_t count) {
    // A negative count would turn into a huge size_t in the cast below.
    if (count <= 0) return;
    memmove(dest, source, static_cast<size_t>(count));
}

extern "C" void Move_RTL_PAS_1(const void* source, void* dest, int32_t count) {
    const auto* s = static_cast<const Byte*>(source);
    auto* d = static_cast<Byte*>(dest);
    if (d == s) return;
    // With the destination above the source, descending order reads each overlapped source byte
    // before it is overwritten: for s = 100, d = 102 and count 4, address 103 is read before 101
    // is copied onto it.
    if (reinterpret_cast<uintptr_t>(d) > reinterpret_cast<uintptr_t>(s)) {
        // Counts down without ever going below 0: a negative count, INT32_MIN included, moves nothing.
        for (int32_t i = count; i > 0;) {
            --i;
            d[i] = s[i];
        }
    } else {
        for (int32_t i = 0; i < count; ++i) d[i] = s[i];
    }
}

namespace {

// n mod 4 single bytes, then n div 4 four-byte units, all ascending; the last
// unit ends exactly at n.
template <int N>
inline __attribute__((always_inline)) void QxSmallForward(const Byte* s, Byte* d) {
    // The odd bytes go first: N = 11 copies bytes 0 to 2, then units at 3 and 7, ending at 11.
    constexpr int kBytes = N % 4;
    [&]<int... I>(std::integer_sequence<int, I...>) {
        ((d[I] = s[I]), ...);
    }(std::make_integer_sequence<int, kBytes>{});
    [&]<int... U>(std::integer_sequence<int, U...>) {
        ((Store32(d + kBytes + 4 * U, Load32(s + kBytes + 4 * U))), ...);
    }(std::make_integer_sequence<int, N / 4>{});
}

template <int N>
inline __attribute__((always_inline)) void QxSmallBackward(const Byte* s, Byte* d) {
    [&]<int... I>(std::integer_sequence<int, I...>) {
        ((d[N - 1 - I] = s[N - 1 - I]), ...);
    }(std::make_integer_sequence<int, N>{});
}

// Covers 0 to 19 only. Any other n is undefined behaviour, so callers must bound it first.
#define QX_CASES(ROUTINE)                                                              \
    case 0: ROUTINE<0>(s, d); return;   case 1: ROUTINE<1>(s, d); return;              \
    case 2: ROUTINE<2>(s, d); return;   case 3: ROUTINE<3>(s, d); return;              \
    case 4: ROUTINE<4>(s, d); return;   case 5: ROUTINE<5>(s, d); return;              \
    case 6: ROUTINE<6>(s, d); return;   case 7: ROUTINE<7>(s, d); return;              \
    case 8: ROUTINE<8>(s, d); return;   case 9: ROUTINE<9>(s, d); return;              \
    case 10: ROUTINE<10>(s, d); return; case 11: ROUTINE<11>(s, d); return;            \
    case 12: ROUTINE<12>(s, d); return; case 13: ROUTINE<13>(s, d); return;            \
    case 14: ROUTINE<14>(s, d); return; case 15: ROUTINE<15>(s, d); return;            \
    case 16: ROUTINE<16>(s, d); return; case 17: ROUTINE<17>(s, d); return;            \
    case 18: ROUTINE<18>(s, d); return; case 19: ROUTINE<19>(s, d); return;            \
    default: __builtin_unreachable();

// One straight-line sequence per count, chosen through a jump table.
__attribute__((noinline)) void QxSmallForwardMove(const Byte* s, Byte* d, uint32_t n) {
    switch (n) { QX_CASES(QxSmallForward) }
}

__attribute__((noinline)) void QxSmallBackwardMove(const Byte* s, Byte* d, uint32_t n) {
    switch (n) { QX_CASES(QxSmallBackward) }
}

#undef QX_CASES

// Four 4-byte units in ascending order.
inline void QxBlockForward(const Byte* s, Byte* d) {
    // Each unit is stored before the next is loaded. That suits a destination below the source,
    // even by one byte, since a store then never reaches the units still to be read.
    Store32(d, Load32(s));
    Store32(d + 4, Load32(s + 4));
    Store32(d + 8, Load32(s + 8));
    Store32(d + 12, Load32(s + 12));
}

// Four 4-byte units at +12, +8, +4, +0.
inline void QxBlockBackward(const Byte* s, Byte* d) {
    Store32(d + 12, Load32(s + 12));
    Store32(d + 8, Load32(s + 8));
    Store32(d + 4, Load32(s + 4));
    Store32(d, Load32(s));
}

// Correct for a destination at or below the source, or for ranges that do not overlap; QxBackward
// relies on the second case for its top part.
__attribute__((noinline)) void QxForward(const Byte* s, Byte* d, uint32_t n) {
    if (n < 20) {
        QxSmallForwardMove(s, d, n);
        return;
    }
    if (n < 256) {
        // The first 4 bytes are kept and written last, so the unaligned head
        // needs no byte loop.
        const uint32_t head = Load32(s);
        Byte* const start = d;
        // Aligns the source, not the destination. At most 3 bytes are skipped, which head covers,
        // and at least 17 remain, so the do loop may run its body before testing n.
        const uint32_t a = (4 - reinterpret_cast<uintptr_t>(s) % 4) % 4;
        s += a;
        d += a;
        n -= a;
        do {
            QxBlockForward(s, d);
            s += 16;
            d += 16;
            n -= 16;
        } while (n >= 16);
        Store32(start, head);
        QxSmallForwardMove(s, d, n);
        return;
    }
    // Aligns the destination for REP MOVSD. With d % 16 = 5 and n = 300, h is 11, bulk is 288 (72
    // units) and 1 byte is left.
    const uint32_t h = (16 - reinterpret_cast<uintptr_t>(d) % 16) % 16;
    QxSmallForwardMove(s, d, h);
    s += h;
    d += h;
    n -= h;
    const uint32_t bulk = n & ~15u;
    RepMovsd(s, d, bulk / 4);
    QxSmallForwardMove(s + bulk, d + bulk, n - bulk);
}

// The destination starts inside the source range.
void QxBackward(const Byte* s, Byte* d, uint32_t n) {
    if (n < 20) {
        QxSmallBackwardMove(s, d, n);
        return;
    }
    const uintptr_t distance = reinterpret_cast<uintptr_t>(d) - reinterpret_cast<uintptr_t>(s);
    // Overlap makes distance smaller than n. For n = 1000 and distance 300, the top 300 bytes land
    // exactly from s + 1000 upwards, so they can go forward. They must go first, because the lower
    // part may overwrite their source.
    if (distance > 256) {
        // The top part's target lies wholly above the source range.
        const uint32_t top = static_cast<uint32_t>(distance);
        QxForward(s + n - top, d + n - top, top);
        n -= top;
        if (n < 20) {
            QxSmallBackwardMove(s, d, n);
            return;
        }
    }
    // Read before the loop, whose stores can overwrite these source bytes, and written after it,
    // so that it cannot spoil bytes the loop still has to read.
    const uint32_t tail = Load32(s + n - 4);
    // The source end rounded down to a 4-byte boundary; tail covers the 0 to 3 bytes above it. For
    // n = 50 and a remainder of 3, k is 47, the blocks start at 31 and 15, and 15 bytes remain.
    const uint32_t k = n - static_cast<uint32_t>((reinterpret_cast<uintptr_t>(s) + n) % 4);
    for (int32_t offset = static_cast<int32_t>(k) - 16; offset >= 0; offset -= 16) {
        QxBlockBackward(s + offset, d + offset);
    }
    Store32(d + n - 4, tail);
    QxSmallBackwardMove(s, d, k % 16);
}

}  // namespace

extern "C" void Move_QX_IA32_1(const void* source, void* dest, int32_t count) {
    if (count <= 0) return;
    const auto* s = static_cast<const Byte*>(source);
    auto* d = static_cast<Byte*>(dest);
    const auto src = reinterpret_cast<uintptr_t>(s);
    const auto dst = reinterpret_cast<uintptr_t>(d);
    const auto n = static_cast<uint32_t>(count);
    // Backward is needed only when the destination starts strictly inside the source: with src =
    // 1000 and n = 100, dst = 1099 goes backward and 1100 forward.
    if (src >= dst || src + n <= dst) {
        QxForward(s, d, n);
    } else {
        QxBackward(s, d, n);
    }
}
