// SPDX-License-Identifier: Apache-2.0
// The ZEP moves through XMM registers. Both share one design: small counts
// through the straight-line tables, a general-register band, then a step that
// aligns the destination to 16 bytes and a loop chosen by the source's
// alignment and the size; from a threshold on, the stores bypass the cache.
// The variants differ in their bands, their threshold and their unaligned load.
#include <utility>

#include "candidates/candidates.h"
#include "candidates/zep/zep_family.h"
#include "candidates/zep/zep_simd_moves.h"
#include "candidates/zep/zep_simd_tables.h"

namespace ostrel::zep {

namespace {

// SSE and SSE2; the threshold is the L2 cache size found at start-up.
struct Sse2Variant {
    static constexpr uint32_t kRegisterBandTop = 120;
    static constexpr uint32_t kMiddleBandTop = 4000;
    static uint32_t NonTemporalThreshold() { return ZEPCacheSizeBytes; }
    static __m128i LoadUnaligned(const Byte* p) { return LoadMovdqu(p); }
    static __m128i BackwardLoad(const Byte* p) { return LoadMovups(p); }
    static void BackwardStore(Byte* p, __m128i v) { StoreMovaps(p, v); }
};

// SSE3: LDDQU for unaligned loads, a fixed threshold, and no middle band.
struct Sse3Variant {
    static constexpr uint32_t kRegisterBandTop = 150;
    static constexpr uint32_t kMiddleBandTop = kRegisterBandTop;  // empty
    static uint32_t NonTemporalThreshold() { return 1000000; }
    static __m128i LoadUnaligned(const Byte* p) { return LoadLddqu(p); }
    static __m128i BackwardLoad(const Byte* p) { return LoadLddqu(p); }
    static void BackwardStore(Byte* p, __m128i v) { StoreMovdqa(p, v); }
};

inline bool Aligned(const Byte* p, uintptr_t alignment) {
    return reinterpret_cast<uintptr_t>(p) % alignment == 0;
}

inline void CopyBytes(const Byte* s, Byte* d, uint32_t from, uint32_t to) {
    for (uint32_t i = from; i < to; ++i) d[i] = s[i];
}

inline void CopyWords(const Byte* s, Byte* d, uint32_t& i, uint32_t n) {
    for (; i + 4 <= n; i += 4) CopyUnit<4>(s + i, d + i);
}

// Eight 16-byte loads, each stored at once past the cache; then the fence and
// the last 0 to 127 bytes singly. The destination is 16-byte aligned.
template <__m128i (*Load)(const Byte*)>
void NonTemporal(const Byte* s, Byte* d, uint32_t n) {
    uint32_t i = 0;
    for (; i + 128 <= n; i += 128) {
        [&]<int... K>(std::integer_sequence<int, K...>) {
            (StoreMovntdq(d + i + 16 * K, Load(s + i + 16 * K)), ...);
        }(std::make_integer_sequence<int, 8>{});
    }
    Sfence();
    CopyBytes(s, d, i, n);
}

// Non-temporal from the threshold on with an aligned source, only above it
// with an unaligned one. True when it has done the move.
template <class Variant>
bool MovedNonTemporal(const Byte* s, Byte* d, uint32_t n) {
    const uint32_t threshold = Variant::NonTemporalThreshold();
    if (Aligned(s, 16)) {
        if (n < threshold) return false;
        NonTemporal<LoadMovdqa>(s, d, n);
        return true;
    }
    if (n <= threshold) return false;
    NonTemporal<Variant::LoadUnaligned>(s, d, n);
    return true;
}

void RegisterBand(const Byte* s, Byte* d, uint32_t n) {
    uint32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        CopyUnit<4>(s + i, d + i);
        CopyUnit<4>(s + i + 4, d + i + 4);
    }
    CopyBytes(s, d, i, n);
}

// The head goes through the small table; then 32-byte loops.
template <class Variant>
void MiddleBand(const Byte* s, Byte* d, uint32_t n) {
    if (const uint32_t h = reinterpret_cast<uintptr_t>(d) % 16; h != 0) {
        ZepSmallForward(s, d, 16 - h);
        s += 16 - h;
        d += 16 - h;
        n -= 16 - h;
    }
    if (MovedNonTemporal<Variant>(s, d, n)) return;
    uint32_t i = 0;
    if (Aligned(s, 16)) {
        for (; i + 32 <= n; i += 32) {
            const __m128i low = LoadMovaps(s + i);
            const __m128i high = LoadMovaps(s + i + 16);
            StoreMovaps(d + i, low);
            StoreMovaps(d + i + 16, high);
        }
    } else if (Aligned(s, 8)) {
        for (; i + 32 <= n; i += 32) {
            StoreMovdqa(d + i, LoadMovdqu(s + i));
            StoreMovdqa(d + i + 16, LoadMovdqu(s + i + 16));
        }
        ZepSmallForward(s + i, d + i, n - i);
        return;
    } else {
        for (; i + 32 <= n; i += 32) {
            const __m128i low = LoadMovups(s + i);
            const __m128i high = LoadMovups(s + i + 16);
            StoreMovaps(d + i, low);
            StoreMovaps(d + i + 16, high);
        }
    }
    CopyWords(s, d, i, n);
    CopyBytes(s, d, i, n);
}

// The head goes singly; then 48- or 32-byte loops.
template <class Variant>
void LargeBand(const Byte* s, Byte* d, uint32_t n) {
    const uint32_t a = (16 - reinterpret_cast<uintptr_t>(d) % 16) % 16;
    CopyBytes(s, d, 0, a);
    s += a;
    d += a;
    n -= a;
    if (MovedNonTemporal<Variant>(s, d, n)) return;
    uint32_t i = 0;
    if (Aligned(s, 16)) {
        for (; i + 48 <= n; i += 48) {
            StoreMovaps(d + i, LoadMovaps(s + i));
            StoreMovaps(d + i + 16, LoadMovaps(s + i + 16));
            StoreMovaps(d + i + 32, LoadMovaps(s + i + 32));
        }
    } else if (Aligned(s, 8)) {
        for (; i + 32 <= n; i += 32) {
            CopyUnit<8>(s + i, d + i);
            CopyUnit<8>(s + i + 8, d + i + 8);
            CopyUnit<8>(s + i + 16, d + i + 16);
            CopyUnit<8>(s + i + 24, d + i + 24);
        }
        ZepSmallForward(s + i, d + i, n - i);
        return;
    } else {
        for (; i + 32 <= n; i += 32) {
            StoreMovdqa(d + i, Variant::LoadUnaligned(s + i));
            StoreMovdqa(d + i + 16, Variant::LoadUnaligned(s + i + 16));
        }
    }
    CopyBytes(s, d, i, n);
}

// The source lies at or above the destination.
template <class Variant>
void Forward(const Byte* s, Byte* d, uint32_t n) {
    if (n <= kSmallMoveTop) {
        ZepSmallForward(s, d, n);
        return;
    }
    if (n <= Variant::kRegisterBandTop) {
        RegisterBand(s, d, n);
        return;
    }
    if constexpr (Variant::kMiddleBandTop > Variant::kRegisterBandTop) {
        if (n <= Variant::kMiddleBandTop) {
            MiddleBand<Variant>(s, d, n);
            return;
        }
    }
    LargeBand<Variant>(s, d, n);
}

// The source lies below the destination: the top bytes singly until the
// destination end is 16-byte aligned, 32-byte blocks downwards, the bottom
// through the small table.
template <class Variant>
void Backward(const Byte* s, Byte* d, uint32_t n) {
    if (n <= kSmallMoveTop) {
        ZepSmallBackward(s, d, n);
        return;
    }
    for (uint32_t t = (reinterpret_cast<uintptr_t>(d) + n) % 16; t != 0; --t) {
        --n;
        d[n] = s[n];
    }
    for (; n >= 32; n -= 32) {
        Variant::BackwardStore(d + n - 16, Variant::BackwardLoad(s + n - 16));
        Variant::BackwardStore(d + n - 32, Variant::BackwardLoad(s + n - 32));
    }
    ZepSmallBackward(s, d, n);
}

template <class Variant>
inline void Move(const void* source, void* dest, int32_t count) {
    if (count < 0) return;  // 0 goes on to the tables' empty entry
    const auto* s = static_cast<const Byte*>(source);
    auto* d = static_cast<Byte*>(dest);
    const auto n = static_cast<uint32_t>(count);
    if (reinterpret_cast<uintptr_t>(s) >= reinterpret_cast<uintptr_t>(d)) {
        Forward<Variant>(s, d, n);
    } else {
        Backward<Variant>(s, d, n);
    }
}

}  // namespace

}  // namespace ostrel::zep

extern "C" void Move_ZEP_SSE2_3(const void* source, void* dest, int32_t count) {
    ostrel::zep::Move<ostrel::zep::Sse2Variant>(source, dest, count);
}

extern "C" void Move_ZEP_SSE3_1(const void* source, void* dest, int32_t count) {
    ostrel::zep::Move<ostrel::zep::Sse3Variant>(source, dest, count);
}
