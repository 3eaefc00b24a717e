// SPDX-License-Identifier: Apache-2.0
// The KYR small moves: one straight-line sequence per count from 0 to 36,
// chosen through a jump table. Every unit is read into a register and written
// before the next one is read.
#include <utility>

#include "candidates/kyr/kyr_routines.h"

namespace ostrel::kyr {

using namespace move;

namespace {

// From low to high: N / 4 four-byte units from the start, then the rest as one
// byte, one 2-byte unit, or a 4-byte unit ending at the end that overlaps the
// last full unit by one byte. Three bytes are a 2-byte unit and a byte.
template <int N>
inline __attribute__((always_inline)) void ForwardSequence(const Byte* sourceEnd, Byte* destEnd) {
    const Byte* s = sourceEnd - N;
    Byte* d = destEnd - N;
    [&]<int... U>(std::integer_sequence<int, U...>) {
        ((Store32(d + 4 * U, Load32(s + 4 * U))), ...);
    }(std::make_integer_sequence<int, N / 4>{});
    if constexpr (N == 3) {
        Store16(d, Load16(s));
        d[2] = s[2];
    } else if constexpr (N % 4 == 1) {
        d[N - 1] = s[N - 1];
    } else if constexpr (N % 4 == 2) {
        Store16(d + N - 2, Load16(s + N - 2));
    } else if constexpr (N % 4 == 3) {
        Store32(d + N - 4, Load32(s + N - 4));
    }
}

// The mirror image, from high to low.
template <int N>
inline __attribute__((always_inline)) void BackwardSequence(const Byte* s, Byte* d) {
    [&]<int... U>(std::integer_sequence<int, U...>) {
        ((Store32(d + N - 4 - 4 * U, Load32(s + N - 4 - 4 * U))), ...);
    }(std::make_integer_sequence<int, N / 4>{});
    if constexpr (N == 3) {
        Store16(d + 1, Load16(s + 1));
        d[0] = s[0];
    } else if constexpr (N % 4 == 1) {
        d[0] = s[0];
    } else if constexpr (N % 4 == 2) {
        Store16(d, Load16(s));
    } else if constexpr (N % 4 == 3) {
        Store32(d, Load32(s));
    }
}

}  // namespace

#define KYR_CASE(SEQUENCE, N) \
    case N:                   \
        SEQUENCE<N>(s, d);    \
        return;
#define KYR_CASES4(SEQUENCE, B) \
    KYR_CASE(SEQUENCE, B) KYR_CASE(SEQUENCE, B + 1) KYR_CASE(SEQUENCE, B + 2) KYR_CASE(SEQUENCE, B + 3)
#define KYR_SMALL_CASES(SEQUENCE)                                                          \
    KYR_CASES4(SEQUENCE, 0) KYR_CASES4(SEQUENCE, 4) KYR_CASES4(SEQUENCE, 8)                \
    KYR_CASES4(SEQUENCE, 12) KYR_CASES4(SEQUENCE, 16) KYR_CASES4(SEQUENCE, 20)             \
    KYR_CASES4(SEQUENCE, 24) KYR_CASES4(SEQUENCE, 28) KYR_CASES4(SEQUENCE, 32)             \
    KYR_CASE(SEQUENCE, 36)                                                                 \
    default:                                                                               \
        __builtin_unreachable();

__attribute__((noinline)) void SmallMoveForward(const Byte* sourceEnd, Byte* destEnd, uint32_t n) {
    const Byte* s = sourceEnd;
    Byte* d = destEnd;
    switch (n) { KYR_SMALL_CASES(ForwardSequence) }
}

__attribute__((noinline)) void SmallMoveBackward(const Byte* source, Byte* dest, uint32_t n) {
    const Byte* s = source;
    Byte* d = dest;
    switch (n) { KYR_SMALL_CASES(BackwardSequence) }
}

#undef KYR_SMALL_CASES
#undef KYR_CASES4
#undef KYR_CASE

}  // namespace ostrel::kyr
