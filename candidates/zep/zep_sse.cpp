// SPDX-License-Identifier: Apache-2.0
// Move_ZEP_SSE_1: the ZEP move for processors with SSE but without SSE2. Its
// 8-byte units and all loops but one run through the MMX registers; only large
// moves from a 16-byte aligned source use SSE, for aligned loads and
// non-temporal stores. Every path that touches MMX ends with EMMS.
#include <utility>

#include "candidates/candidates.h"
#include "candidates/unaligned.h"

using namespace ostrel::move;

namespace {

constexpr uint32_t kForwardTableMax = 55;
constexpr uint32_t kBackwardTableMax = 64;
constexpr uint32_t kMmx32BandMax = 800;
constexpr uint32_t kNonTemporalThreshold = 240000;

// GCC implements __m64 with general or SSE registers on x86-64, so the MMX
// moves are written out on %mm0..%mm3.

// One 8-byte unit through %mm0.
inline __attribute__((always_inline)) void MmxUnit(const Byte* s, Byte* d) {
    asm volatile("movq %1, %%mm0\n\tmovq %%mm0, %0"
                 : "=m"(*reinterpret_cast<UnalignedU64*>(d))
                 : "m"(*reinterpret_cast<const UnalignedU64*>(s))
                 : "mm0");
}

// Four 8-byte loads, then the four stores in the same order.
inline void Mmx32Block(const Byte* s, Byte* d) {
    asm volatile(
        "movq (%0), %%mm0\n\t"
        "movq 8(%0), %%mm1\n\t"
        "movq 16(%0), %%mm2\n\t"
        "movq 24(%0), %%mm3\n\t"
        "movq %%mm0, (%1)\n\t"
        "movq %%mm1, 8(%1)\n\t"
        "movq %%mm2, 16(%1)\n\t"
        "movq %%mm3, 24(%1)"
        :
        : "r"(s), "r"(d)
        : "mm0", "mm1", "mm2", "mm3", "memory");
}

// Two 8-byte loads, then the two stores.
inline void Mmx16Block(const Byte* s, Byte* d) {
    asm volatile(
        "movq (%0), %%mm0\n\t"
        "movq 8(%0), %%mm1\n\t"
        "movq %%mm0, (%1)\n\t"
        "movq %%mm1, 8(%1)"
        :
        : "r"(s), "r"(d)
        : "mm0", "mm1", "memory");
}

inline __attribute__((always_inline)) void Emms() {
    asm volatile("emms" ::: "memory");
}

// One unit of 1 or 4 bytes through a general register, or of 8 through MMX.
template <int Width>
inline __attribute__((always_inline)) void Unit(const Byte* s, Byte* d) {
    if constexpr (Width == 1) d[0] = s[0];
    if constexpr (Width == 4) Store32(d, Load32(s));
    if constexpr (Width == 8) MmxUnit(s, d);
}

template <int Width, int First, int Step, int... U>
inline __attribute__((always_inline)) void UnitsAt(const Byte* s, Byte* d,
                                                   std::integer_sequence<int, U...>) {
    (Unit<Width>(s + First + Step * U, d + First + Step * U), ...);
}

// Count units of Width at offsets First, First + Step, ...; a negative Step runs
// downwards.
template <int Width, int Count, int First, int Step>
inline __attribute__((always_inline)) void Units(const Byte* s, Byte* d) {
    UnitsAt<Width, First, Step>(s, d, std::make_integer_sequence<int, Count>{});
}

// Units of 8 ascending, then one unit of 4 when N mod 8 >= 4, then N mod 4 bytes.
template <int N>
inline __attribute__((always_inline)) void SmallForward(const Byte* s, Byte* d) {
    constexpr int kFours = N % 8 >= 4 ? 1 : 0;
    Units<8, N / 8, 0, 8>(s, d);
    Units<4, kFours, N / 8 * 8, 4>(s, d);
    Units<1, N % 4, N / 8 * 8 + 4 * kFours, 1>(s, d);
    if constexpr (N >= 8) Emms();
}

// From the top down: N mod 4 bytes, then below 16 units of 4; from 16 on one unit
// of 4 when N mod 8 >= 4 and then units of 8.
template <int N>
inline __attribute__((always_inline)) void SmallBackward(const Byte* s, Byte* d) {
    constexpr int kTop = N - N % 4;  // where the units wider than a byte end
    Units<1, N % 4, N - 1, -1>(s, d);
    if constexpr (N < 16) {
        Units<4, N / 4, kTop - 4, -4>(s, d);
    } else {
        constexpr int kFours = N % 8 >= 4 ? 1 : 0;
        Units<4, kFours, kTop - 4, -4>(s, d);
        Units<8, N / 8, kTop - 4 * kFours - 8, -8>(s, d);
        Emms();
    }
}

// clang-format off
#define ZEP_SSE_CASE(ROUTINE, N) \
    case N:                      \
        ROUTINE<N>(s, d);        \
        return;
#define ZEP_SSE_CASES8(ROUTINE, B)                                                           \
    ZEP_SSE_CASE(ROUTINE, B) ZEP_SSE_CASE(ROUTINE, B + 1) ZEP_SSE_CASE(ROUTINE, B + 2)       \
    ZEP_SSE_CASE(ROUTINE, B + 3) ZEP_SSE_CASE(ROUTINE, B + 4) ZEP_SSE_CASE(ROUTINE, B + 5)   \
    ZEP_SSE_CASE(ROUTINE, B + 6) ZEP_SSE_CASE(ROUTINE, B + 7)

// One straight-line sequence per count, chosen through a jump table.
__attribute__((noinline)) void ForwardSmallMove(const Byte* s, Byte* d, uint32_t n) {
    static_assert(kForwardTableMax == 55);
    switch (n) {
        ZEP_SSE_CASES8(SmallForward, 0)
        ZEP_SSE_CASES8(SmallForward, 8)
        ZEP_SSE_CASES8(SmallForward, 16)
        ZEP_SSE_CASES8(SmallForward, 24)
        ZEP_SSE_CASES8(SmallForward, 32)
        ZEP_SSE_CASES8(SmallForward, 40)
        ZEP_SSE_CASES8(SmallForward, 48)
        default: __builtin_unreachable();
    }
}

__attribute__((noinline)) void BackwardSmallMove(const Byte* s, Byte* d, uint32_t n) {
    static_assert(kBackwardTableMax == 64);
    switch (n) {
        ZEP_SSE_CASES8(SmallBackward, 0)
        ZEP_SSE_CASES8(SmallBackward, 8)
        ZEP_SSE_CASES8(SmallBackward, 16)
        ZEP_SSE_CASES8(SmallBackward, 24)
        ZEP_SSE_CASES8(SmallBackward, 32)
        ZEP_SSE_CASES8(SmallBackward, 40)
        ZEP_SSE_CASES8(SmallBackward, 48)
        ZEP_SSE_CASES8(SmallBackward, 56)
        ZEP_SSE_CASE(SmallBackward, 64)
        default: __builtin_unreachable();
    }
}

#undef ZEP_SSE_CASES8
#undef ZEP_SSE_CASE
// clang-format on

// Eight aligned 16-byte loads into %xmm0..%xmm7, then the eight non-temporal
// stores in the same order. Written out so the compiler cannot interleave them.
inline void StreamBlock128(const Byte* s, Byte* d) {
    asm volatile(
        "movaps (%0), %%xmm0\n\t"
        "movaps 16(%0), %%xmm1\n\t"
        "movaps 32(%0), %%xmm2\n\t"
        "movaps 48(%0), %%xmm3\n\t"
        "movaps 64(%0), %%xmm4\n\t"
        "movaps 80(%0), %%xmm5\n\t"
        "movaps 96(%0), %%xmm6\n\t"
        "movaps 112(%0), %%xmm7\n\t"
        "movntps %%xmm0, (%1)\n\t"
        "movntps %%xmm1, 16(%1)\n\t"
        "movntps %%xmm2, 32(%1)\n\t"
        "movntps %%xmm3, 48(%1)\n\t"
        "movntps %%xmm4, 64(%1)\n\t"
        "movntps %%xmm5, 80(%1)\n\t"
        "movntps %%xmm6, 96(%1)\n\t"
        "movntps %%xmm7, 112(%1)"
        :
        : "r"(s), "r"(d)
        : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "memory");
}

// Both addresses 16-byte aligned, bytes a multiple of 128.
__attribute__((noinline)) void StreamBlocks(const Byte* s, Byte* d, uint32_t bytes) {
    for (uint32_t i = 0; i < bytes; i += 128) StreamBlock128(s + i, d + i);
    // The streamed stores are weakly ordered; fence them so the move is complete
    // for every observer when it returns.
    asm volatile("sfence" ::: "memory");
}

void Forward(const Byte* s, Byte* d, uint32_t n) {
    if (n <= kForwardTableMax) {
        ForwardSmallMove(s, d, n);
        return;
    }
    if (n <= kMmx32BandMax) {
        const uint32_t blocks = n & ~31u;
        for (uint32_t i = 0; i < blocks; i += 32) Mmx32Block(s + i, d + i);
        Emms();
        ForwardSmallMove(s + blocks, d + blocks, n - blocks);
        return;
    }
    // At least one byte, up to the next 16-byte aligned destination.
    uint32_t head = 0;
    do {
        d[head] = s[head];
        ++head;
    } while (reinterpret_cast<uintptr_t>(d + head) % 16 != 0);
    s += head;
    d += head;
    n -= head;

    uint32_t done;
    if (reinterpret_cast<uintptr_t>(s) % 16 == 0 && n >= kNonTemporalThreshold) {
        done = n & ~127u;
        StreamBlocks(s, d, done);
    } else {
        done = n & ~15u;
        for (uint32_t i = 0; i < done; i += 16) Mmx16Block(s + i, d + i);
    }
    s += done;
    d += done;
    const uint32_t rest = n - done;
    if (rest <= kForwardTableMax) {
        Emms();
        ForwardSmallMove(s, d, rest);
    } else {
        for (uint32_t i = 0; i < rest; ++i) d[i] = s[i];
        Emms();
    }
}

void Backward(const Byte* s, Byte* d, uint32_t n) {
    if (n <= kBackwardTableMax) {
        BackwardSmallMove(s, d, n);
        return;
    }
    // At least one byte, down to an 8-byte aligned destination end.
    do {
        --n;
        d[n] = s[n];
    } while (reinterpret_cast<uintptr_t>(d + n) % 8 != 0);
    // 16-byte blocks downwards: upper half first, each half loaded then stored.
    for (; n >= 16; n -= 16) {
        MmxUnit(s + n - 8, d + n - 8);
        MmxUnit(s + n - 16, d + n - 16);
    }
    Emms();
    BackwardSmallMove(s, d, n);
}

}  // namespace

extern "C" void Move_ZEP_SSE_1(const void* source, void* dest, int32_t count) {
    if (count < 0) return;
    const auto* s = static_cast<const Byte*>(source);
    auto* d = static_cast<Byte*>(dest);
    const auto n = static_cast<uint32_t>(count);
    if (reinterpret_cast<uintptr_t>(s) >= reinterpret_cast<uintptr_t>(d)) {
        Forward(s, d, n);
    } else {
        Backward(s, d, n);
    }
}
