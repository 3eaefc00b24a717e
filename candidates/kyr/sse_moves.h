// SPDX-License-Identifier: Apache-2.0
#pragma once
// The forward, backward and block moves of the three SSE candidates. They
// differ only in instruction classes, which the Ops type supplies:
//   Vector, LoadUnaligned, LoadAligned, StoreUnaligned, StoreAligned, StoreNonTemporal.
// Each file that instantiates these uses its own Ops type under its own target.
#include <immintrin.h>

#include "candidates/kyr/kyr_family.h"
#include "candidates/kyr/kyr_routines.h"

namespace ostrel::kyr::sse {

inline constexpr uint32_t kLargeMove = 2048;
inline constexpr uint32_t kBlock = 128;

// 128 bytes per iteration in two groups of four 16-byte units, each group's
// loads before its stores. The non-temporal loops prefetch 512 and 576 bytes ahead.
template <class Ops, auto Load, auto Store, bool kPrefetch>
inline __attribute__((always_inline)) void BlockLoop(const Byte* s, Byte* d, uint32_t q) {
    for (uint32_t k = 0; k < q; k += kBlock) {
        if constexpr (kPrefetch) {
            _mm_prefetch(reinterpret_cast<const char*>(s + k + 512), _MM_HINT_NTA);
            _mm_prefetch(reinterpret_cast<const char*>(s + k + 576), _MM_HINT_NTA);
        }
        const typename Ops::Vector v0 = Load(s + k);
        const typename Ops::Vector v1 = Load(s + k + 16);
        const typename Ops::Vector v2 = Load(s + k + 32);
        const typename Ops::Vector v3 = Load(s + k + 48);
        Store(d + k, v0);
        Store(d + k + 16, v1);
        Store(d + k + 32, v2);
        Store(d + k + 48, v3);
        const typename Ops::Vector v4 = Load(s + k + 64);
        const typename Ops::Vector v5 = Load(s + k + 80);
        const typename Ops::Vector v6 = Load(s + k + 96);
        const typename Ops::Vector v7 = Load(s + k + 112);
        Store(d + k + 64, v4);
        Store(d + k + 80, v5);
        Store(d + k + 96, v6);
        Store(d + k + 112, v7);
    }
}

// d is 16-byte aligned and m a multiple of 16 (at least 2032). Stores bypass
// the cache when the block part is larger than NonTemporalLimit.
template <class Ops>
__attribute__((noinline)) void BlockMove(const Byte* s, Byte* d, uint32_t m) {
    const uint32_t q = m & ~(kBlock - 1);
    const bool alignedSource = reinterpret_cast<uintptr_t>(s) % 16 == 0;
    if (q > NonTemporalLimit()) {
        if (alignedSource) {
            BlockLoop<Ops, Ops::LoadAligned, Ops::StoreNonTemporal, true>(s, d, q);
        } else {
            BlockLoop<Ops, Ops::LoadUnaligned, Ops::StoreNonTemporal, true>(s, d, q);
        }
        _mm_sfence();
    } else if (alignedSource) {
        BlockLoop<Ops, Ops::LoadAligned, Ops::StoreAligned, false>(s, d, q);
    } else {
        BlockLoop<Ops, Ops::LoadUnaligned, Ops::StoreAligned, false>(s, d, q);
    }
    for (uint32_t k = q; k < m; k += 16) Ops::StoreAligned(d + k, Ops::LoadUnaligned(s + k));
}

// Up to 64 bytes the x87 loop; below 2048 H, the first 16 bytes, is read
// before a 32-byte loop with aligned stores and written after it; from 2048 the
// destination is aligned and the block mover takes the 16-byte units. The last
// bytes go through the small move.
template <class Ops>
__attribute__((noinline)) void MoveForward(const Byte* s, Byte* d, uint32_t n) {
    if (n <= 64) {
        FpuMoveForward(s, d, n);
        return;
    }
    if (n < kLargeMove) {
        const typename Ops::Vector head = Ops::LoadUnaligned(s);
        uint32_t k = 16 - reinterpret_cast<uintptr_t>(d) % 16;
        for (; k + 32 <= n; k += 32) {
            const typename Ops::Vector v0 = Ops::LoadUnaligned(s + k);
            const typename Ops::Vector v1 = Ops::LoadUnaligned(s + k + 16);
            Ops::StoreAligned(d + k, v0);
            Ops::StoreAligned(d + k + 16, v1);
        }
        Ops::StoreUnaligned(d, head);
        SmallMoveForward(s + n, d + n, n - k);
        return;
    }
    const uint32_t a = (16 - reinterpret_cast<uintptr_t>(d) % 16) % 16;
    if (a > 0) {
        SmallMoveForward(s + a, d + a, a);
        s += a;
        d += a;
        n -= a;
    }
    BlockMove<Ops>(s, d, n & ~15u);
    SmallMoveForward(s + n, d + n, n % 16);
}

// Up to 64 bytes the x87 loop; otherwise T, the last 16 bytes, is read before a
// downward 32-byte loop from the destination's last 16-byte boundary and
// written after it; the bottom 0 to 31 bytes go through the small move.
template <class Ops>
__attribute__((noinline)) void MoveBackward(const Byte* s, Byte* d, uint32_t n) {
    if (n <= 64) {
        FpuMoveBackward(s, d, n);
        return;
    }
    const typename Ops::Vector tail = Ops::LoadUnaligned(s + n - 16);
    const auto e = static_cast<int32_t>(n - (reinterpret_cast<uintptr_t>(d) + n) % 16);
    int32_t k = e - 32;
    for (; k >= 0; k -= 32) {
        const typename Ops::Vector v0 = Ops::LoadUnaligned(s + k);
        const typename Ops::Vector v1 = Ops::LoadUnaligned(s + k + 16);
        Ops::StoreAligned(d + k, v0);
        Ops::StoreAligned(d + k + 16, v1);
    }
    Ops::StoreUnaligned(d + n - 16, tail);
    SmallMoveBackward(s, d, static_cast<uint32_t>(k + 32));
}

}  // namespace ostrel::kyr::sse
