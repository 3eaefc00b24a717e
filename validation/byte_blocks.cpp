// SPDX-License-Identifier: Apache-2.0
#include "validation/byte_blocks.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

namespace ostrel {

void FillRepeating(uint8_t* dest, size_t count, const uint8_t* pattern, size_t patternLength) {
    if (count == 0) return;
    size_t done = std::min(count, patternLength);
    std::memcpy(dest, pattern, done);
    // Doubling the filled part keeps it a whole number of patterns, and the
    // copies never overlap.
    while (done < count) {
        const size_t step = std::min(done, count - done);
        std::memcpy(dest + done, dest, step);
        done += step;
    }
}

// Both forms OR every byte into two or four accumulators (they keep the loads independent)
// and the rest of fewer than 64 bytes one by one: one pass over memory, no compare per load.
bool IsAllZeroSse2(const uint8_t* bytes, size_t count) {
    const auto* blocks = reinterpret_cast<const __m128i*>(bytes);
    __m128i any0 = _mm_setzero_si128();
    __m128i any1 = any0;
    __m128i any2 = any0;
    __m128i any3 = any0;
    size_t i = 0;
    for (; i + 64 <= count; i += 64, blocks += 4) {
        any0 = _mm_or_si128(any0, _mm_loadu_si128(blocks));
        any1 = _mm_or_si128(any1, _mm_loadu_si128(blocks + 1));
        any2 = _mm_or_si128(any2, _mm_loadu_si128(blocks + 2));
        any3 = _mm_or_si128(any3, _mm_loadu_si128(blocks + 3));
    }
    uint8_t rest = 0;
    for (; i < count; ++i) rest |= bytes[i];
    const __m128i any = _mm_or_si128(_mm_or_si128(any0, any1), _mm_or_si128(any2, any3));
    return rest == 0 && _mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xFFFF;
}

[[gnu::target("avx2")]] bool IsAllZeroAvx2(const uint8_t* bytes, size_t count) {
    const auto* blocks = reinterpret_cast<const __m256i*>(bytes);
    __m256i any0 = _mm256_setzero_si256();
    __m256i any1 = any0;
    size_t i = 0;
    for (; i + 64 <= count; i += 64, blocks += 2) {
        any0 = _mm256_or_si256(any0, _mm256_loadu_si256(blocks));
        any1 = _mm256_or_si256(any1, _mm256_loadu_si256(blocks + 1));
    }
    uint8_t rest = 0;
    for (; i < count; ++i) rest |= bytes[i];
    const __m256i any = _mm256_or_si256(any0, any1);
    return rest == 0 && _mm256_testz_si256(any, any);
}

bool IsAllZero(const uint8_t* bytes, size_t count) {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 ? IsAllZeroAvx2(bytes, count) : IsAllZeroSse2(bytes, count);
}

}  // namespace ostrel
