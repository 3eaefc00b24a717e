#include "validation/byte_blocks.h"

#include <emmintrin.h>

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

bool IsAllZero(const uint8_t* bytes, size_t count) {
    // One pass: every byte OR-ed into four 16-byte accumulators (they keep the loads
    // independent), the rest of fewer than 64 bytes one by one.
    __m128i any[4] = {};
    size_t i = 0;
    for (; i + 64 <= count; i += 64)
        for (int lane = 0; lane < 4; ++lane)
            any[lane] = _mm_or_si128(
                any[lane], _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i) + lane));
    uint8_t tail = 0;
    for (; i < count; ++i) tail |= bytes[i];
    const __m128i all = _mm_or_si128(_mm_or_si128(any[0], any[1]), _mm_or_si128(any[2], any[3]));
    return tail == 0 && _mm_movemask_epi8(_mm_cmpeq_epi8(all, _mm_setzero_si128())) == 0xFFFF;
}

}  // namespace ostrel
