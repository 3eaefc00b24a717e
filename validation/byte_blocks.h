// SPDX-License-Identifier: Apache-2.0
#pragma once
// Fills and checks of the test buffers, at the speed of the C library: the
// battery touches about 10^12 bytes, so the harness must not loop byte by byte.
#include <array>
#include <cstddef>
#include <cstdint>

namespace ostrel {

// 1, 2, ..., 255, 0: byte k (from 1) of a counting pattern is k mod 256; its
// first 255 bytes are the values 1 to 255, none of them 0.
inline constexpr std::array<uint8_t, 256> kCountingBytes = [] {
    std::array<uint8_t, 256> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i + 1);
    return bytes;
}();

// Fills count bytes with pattern (patternLength > 0) repeated from its first byte.
void FillRepeating(uint8_t* dest, size_t count, const uint8_t* pattern, size_t patternLength);

// True when all count bytes are 0 (also for count 0): one pass OR-ing the bytes together,
// 32 bytes a load where the processor has AVX2, else 16.
bool IsAllZero(const uint8_t* bytes, size_t count);
// The two forms IsAllZero chooses from; IsAllZeroAvx2 only where AVX2 exists.
bool IsAllZeroSse2(const uint8_t* bytes, size_t count);
bool IsAllZeroAvx2(const uint8_t* bytes, size_t count);

}  // namespace ostrel
