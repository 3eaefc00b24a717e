// SPDX-License-Identifier: Apache-2.0
#include <immintrin.h>

#include "moves.h"

/* Written once, by the entry point, before any move runs. */
static size_t nonTemporalLimit = (size_t)1 << 20;

void SetAvx2NonTemporalLimit(size_t bytes) {
    nonTemporalLimit = bytes;
}

#define AVX2 __attribute__((target("avx2")))

/* Up to 64 bytes: every load before the first store, so any overlap is right. */
AVX2 static void SmallMove(const unsigned char* from, unsigned char* to, size_t n) {
    if (n >= 32) {
        const __m256i head = _mm256_loadu_si256((const __m256i*)from);
        const __m256i tail = _mm256_loadu_si256((const __m256i*)(from + n - 32));
        _mm256_storeu_si256((__m256i*)to, head);
        _mm256_storeu_si256((__m256i*)(to + n - 32), tail);
    } else if (n >= 16) {
        const __m128i head = _mm_loadu_si128((const __m128i*)from);
        const __m128i tail = _mm_loadu_si128((const __m128i*)(from + n - 16));
        _mm_storeu_si128((__m128i*)to, head);
        _mm_storeu_si128((__m128i*)(to + n - 16), tail);
    } else if (n >= 8) {
        uint64_t head, tail;
        __builtin_memcpy(&head, from, 8);
        __builtin_memcpy(&tail, from + n - 8, 8);
        __builtin_memcpy(to, &head, 8);
        __builtin_memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4) {
        uint32_t head, tail;
        __builtin_memcpy(&head, from, 4);
        __builtin_memcpy(&tail, from + n - 4, 4);
        __builtin_memcpy(to, &head, 4);
        __builtin_memcpy(to + n - 4, &tail, 4);
    } else if (n >= 2) {
        uint16_t head, tail;
        __builtin_memcpy(&head, from, 2);
        __builtin_memcpy(&tail, from + n - 2, 2);
        __builtin_memcpy(to, &head, 2);
        __builtin_memcpy(to + n - 2, &tail, 2);
    } else {
        *to = *from;
    }
}

/* More than 64 bytes. The first and last 32 source bytes are loaded before
 * anything is stored and written last; between them the loop stores 32-byte
 * aligned blocks, forward or backward so that it never overwrites a source
 * byte it has yet to read. */
AVX2 static void LargeMove(const unsigned char* from, unsigned char* to, size_t n) {
    const __m256i head = _mm256_loadu_si256((const __m256i*)from);
    const __m256i tail = _mm256_loadu_si256((const __m256i*)(from + n - 32));
    const size_t distance = (uintptr_t)to - (uintptr_t)from;
    if (distance >= n) {
        /* Forward: the destination is below the source or clear of it. */
        size_t offset = 32 - ((uintptr_t)to & 31);
        const size_t end = n - 32;
        const int separate = (uintptr_t)from - (uintptr_t)to >= n;
        if (separate && n >= nonTemporalLimit) {
            for (; offset < end; offset += 32)
                _mm256_stream_si256((__m256i*)(to + offset),
                                    _mm256_loadu_si256((const __m256i*)(from + offset)));
            _mm_sfence();
        } else {
            for (; offset < end; offset += 32)
                _mm256_store_si256((__m256i*)(to + offset),
                                   _mm256_loadu_si256((const __m256i*)(from + offset)));
        }
    } else {
        /* Backward: the destination starts inside the source. */
        size_t offset = n - ((uintptr_t)(to + n) & 31);
        while (offset > 32) {
            offset -= 32;
            _mm256_store_si256((__m256i*)(to + offset),
                               _mm256_loadu_si256((const __m256i*)(from + offset)));
        }
    }
    _mm256_storeu_si256((__m256i*)to, head);
    _mm256_storeu_si256((__m256i*)(to + n - 32), tail);
}

AVX2 void Move_EX_AVX2_1(const void* source, void* dest, int32_t count) {
    if (count <= 0) return;
    const size_t n = (size_t)count;
    if (n <= 64)
        SmallMove(source, dest, n);
    else
        LargeMove(source, dest, n);
}
