// SPDX-License-Identifier: Apache-2.0
// The ZEP portable moves: loops over single bytes and 32-bit words, with no
// processor-specific instructions.
#include <utility>

#include "candidates/candidates.h"
#include "candidates/unaligned.h"

using namespace ostrel::move;

namespace {

inline __attribute__((always_inline)) void PasCopyWord(const Byte* s, Byte* d, uint32_t offset) {
    Store32(d + offset, Load32(s + offset));
}

// Backward only when the destination starts inside the source range.
inline bool PasRunsBackward(const Byte* s, const Byte* d, uint32_t n) {
    const auto src = reinterpret_cast<uintptr_t>(s);
    const auto dst = reinterpret_cast<uintptr_t>(d);
    return src < dst && dst - src < n;
}

// count div 4 words ascending, then count mod 4 single bytes ascending.
template <uint32_t N>
inline __attribute__((always_inline)) void PasSwitchCase(const Byte* s, Byte* d) {
    [&]<uint32_t... W>(std::integer_sequence<uint32_t, W...>) {
        (PasCopyWord(s, d, 4 * W), ...);
    }(std::make_integer_sequence<uint32_t, N / 4>{});
    [&]<uint32_t... B>(std::integer_sequence<uint32_t, B...>) {
        ((d[N / 4 * 4 + B] = s[N / 4 * 4 + B]), ...);
    }(std::make_integer_sequence<uint32_t, N % 4>{});
}

// Backward half of Move_ZEP_Pas_37 and Move_ZEP_Pas_38; nothing is aligned.
// Each unrolled loop copies one unit per step and tests for the end after each.
inline __attribute__((always_inline)) void PasSwitchedBackward(const Byte* s, Byte* d, uint32_t n) {
    uint32_t i = n;
    auto byteDown = [&](uint32_t end) {
        --i;
        d[i] = s[i];
        return i > end;
    };
    if (n < 16) {
        while (byteDown(0) && byteDown(0) && byteDown(0) && byteDown(0)) {
        }
        return;
    }
    const uint32_t wordEnd = n / 4 * 4;
    if (i > wordEnd) {
        while (byteDown(wordEnd) && byteDown(wordEnd)) {
        }
    }
    uint32_t w = n / 4;
    auto wordDown = [&] {
        --w;
        PasCopyWord(s, d, 4 * w);
        return w > 0;
    };
    while (wordDown() && wordDown()) {
    }
}

#define PAS_CASE(N) \
    case N: PasSwitchCase<N>(s, d); return;
#define PAS_CASES4(N) PAS_CASE(N) PAS_CASE(N + 1) PAS_CASE(N + 2) PAS_CASE(N + 3)

// Forward half of Move_ZEP_Pas_37 and Move_ZEP_Pas_38.
inline __attribute__((always_inline)) void PasSwitchedForward(const Byte* s, Byte* d, uint32_t n) {
    if (n <= 32) {
        switch (n) {
            PAS_CASES4(1) PAS_CASES4(5) PAS_CASES4(9) PAS_CASES4(13)
            PAS_CASES4(17) PAS_CASES4(21) PAS_CASES4(25) PAS_CASES4(29)
            default: __builtin_unreachable();
        }
    }
    // The head is the destination's remainder itself (not 4 minus it), so it
    // aligns the destination only when that remainder is 0 or 2.
    const auto head = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(d) % 4);
    for (uint32_t i = 0; i < head; ++i) d[i] = s[i];
    s += head;
    d += head;
    const uint32_t c = n - head;
    uint32_t i = 0;
    for (uint32_t pairs = c / 8; pairs > 0; --pairs, i += 8) {
        PasCopyWord(s, d, i);
        PasCopyWord(s, d, i + 4);
    }
    uint32_t left = c % 8;
    auto byteUp = [&] {
        d[i] = s[i];
        ++i;
        return --left > 0;
    };
    if (left > 0) {
        while (byteUp() && byteUp()) {
        }
    }
}

#undef PAS_CASES4
#undef PAS_CASE

// The algorithm of Move_ZEP_Pas_37 and Move_ZEP_Pas_38. Inlined into each, so
// both own a complete body and jump table.
inline __attribute__((always_inline)) void PasSwitchedMove(const void* source, void* dest,
                                                           int32_t count) {
    const auto* s = static_cast<const Byte*>(source);
    auto* d = static_cast<Byte*>(dest);
    if (count <= 0 || d == s) return;
    const auto n = static_cast<uint32_t>(count);
    if (PasRunsBackward(s, d, n)) {
        PasSwitchedBackward(s, d, n);
    } else {
        PasSwitchedForward(s, d, n);
    }
}

}  // namespace

extern "C" void Move_ZEP_Pas_16(const void* source, void* dest, int32_t count) {
    const auto* s = static_cast<const Byte*>(source);
    auto* d = static_cast<Byte*>(dest);
    if (count <= 0 || d == s) return;
    const auto n = static_cast<uint32_t>(count);
    if (PasRunsBackward(s, d, n)) {
        for (uint32_t i = n; i-- > 0;) d[i] = s[i];
        return;
    }
    // Below 8 bytes there is no word pair and the byte loop copies everything.
    uint32_t i = 0;
    for (uint32_t pairs = n / 8; pairs > 0; --pairs, i += 8) {
        PasCopyWord(s, d, i);
        PasCopyWord(s, d, i + 4);
    }
    for (; i < n; ++i) d[i] = s[i];
}

// Two registry entries with their own timings: no_icf stops the compiler from
// folding the identical bodies into one.
extern "C" __attribute__((no_icf)) void Move_ZEP_Pas_37(const void* source, void* dest,
                                                        int32_t count) {
    PasSwitchedMove(source, dest, count);
}

extern "C" __attribute__((no_icf)) void Move_ZEP_Pas_38(const void* source, void* dest,
                                                        int32_t count) {
    PasSwitchedMove(source, dest, count);
}
