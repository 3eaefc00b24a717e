// SPDX-License-Identifier: Apache-2.0
#include "scaling/reference_kernels.h"

#include <immintrin.h>

#include <cstdint>

#include "moves.h"
#include "processor.h"

namespace ostrel::scaling {

namespace {

// Hands what the read kernel read to nowhere, so the loads cannot be left out.
inline void Keep(__m128i value) {
    // The empty asm claims to read value from an SSE register and volatile forbids dropping it, so
    // the XORs and loads that lead to it must stay too.
    asm volatile("" : : "x"(value));
}

// Four independent sums, so that the loads and not one chain of XORs set the pace.
__attribute__((target("avx2"))) void ReadAvx2(const uint8_t* source, int32_t count) {
    __m256i a = _mm256_setzero_si256(), b = a, c = a, d = a;
    int32_t i = 0;
    for (; i + 128 <= count; i += 128) {
        const auto* p = reinterpret_cast<const __m256i*>(source + i);
        a = _mm256_xor_si256(a, _mm256_loadu_si256(p));
        b = _mm256_xor_si256(b, _mm256_loadu_si256(p + 1));
        c = _mm256_xor_si256(c, _mm256_loadu_si256(p + 2));
        d = _mm256_xor_si256(d, _mm256_loadu_si256(p + 3));
    }
    // At most three whole vectors are left, so one sum is enough. With count 200 the loop above
    // ends at i = 128, this one at 192, and the last 8 bytes go singly.
    for (; i + 32 <= count; i += 32)
        a = _mm256_xor_si256(a, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i)));
    // The four sums and then both 128-bit halves are merged into one value, so that every load
    // feeds what Keep takes.
    const __m256i sum = _mm256_xor_si256(_mm256_xor_si256(a, b), _mm256_xor_si256(c, d));
    __m128i folded = _mm_xor_si128(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
    // Single bytes, because a full vector load here would read past source + count.
    for (; i < count; ++i) folded = _mm_xor_si128(folded, _mm_cvtsi32_si128(source[i]));
    Keep(folded);
}

// Needs no target attribute, as SSE2 belongs to the x86-64 baseline.
void ReadSse2(const uint8_t* source, int32_t count) {
    __m128i a = _mm_setzero_si128(), b = a, c = a, d = a;
    int32_t i = 0;
    for (; i + 64 <= count; i += 64) {
        const auto* p = reinterpret_cast<const __m128i*>(source + i);
        a = _mm_xor_si128(a, _mm_loadu_si128(p));
        b = _mm_xor_si128(b, _mm_loadu_si128(p + 1));
        c = _mm_xor_si128(c, _mm_loadu_si128(p + 2));
        d = _mm_xor_si128(d, _mm_loadu_si128(p + 3));
    }
    for (; i + 16 <= count; i += 16) a = _mm_xor_si128(a, _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i)));
    __m128i sum = _mm_xor_si128(_mm_xor_si128(a, b), _mm_xor_si128(c, d));
    for (; i < count; ++i) sum = _mm_xor_si128(sum, _mm_cvtsi32_si128(source[i]));
    Keep(sum);
}

__attribute__((target("avx2"))) void WriteAvx2(uint8_t* dest, int32_t count) {
    const __m256i value = _mm256_set1_epi8(0x5A);
    int32_t i = 0;
    // Ordinary unaligned stores, which go through the caches, unlike non-temporal ones. For count
    // 100 three of them reach 96 and four single bytes follow.
    for (; i + 32 <= count; i += 32) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i), value);
    for (; i < count; ++i) dest[i] = 0x5A;
}

void WriteSse2(uint8_t* dest, int32_t count) {
    const __m128i value = _mm_set1_epi8(0x5A);
    int32_t i = 0;
    for (; i + 16 <= count; i += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), value);
    for (; i < count; ++i) dest[i] = 0x5A;
}

// Asked once during static initialization, so a timed kernel call pays for a branch and not for a
// processor query.
const bool kAvx2 = HasAvx2() != 0;

}  // namespace

extern "C" void ReadOnlyKernel(const void* source, void*, int32_t count) {
    const auto* bytes = static_cast<const uint8_t*>(source);
    kAvx2 ? ReadAvx2(bytes, count) : ReadSse2(bytes, count);
}

extern "C" void WriteOnlyKernel(const void*, void* dest, int32_t count) {
    auto* bytes = static_cast<uint8_t*>(dest);
    kAvx2 ? WriteAvx2(bytes, count) : WriteSse2(bytes, count);
}

std::vector<ReferenceMove> ExampleCopies() {
    // A static local's initializer runs once, even with concurrent callers, so the limit is set
    // before any caller gets the list.
    static const bool limitSet = [] {
        SetAvx2NonTemporalLimit(NonTemporalLimitFromCaches());
        return true;
    }();
    (void)limitSet;
    std::vector<ReferenceMove> copies;
    if (HasErms()) copies.push_back({"Move_EX_ERMS_1", Move_EX_ERMS_1});
    if (HasAvx2()) copies.push_back({"Move_EX_AVX2_1", Move_EX_AVX2_1});
    // Added without a condition, so the list is never empty.
    copies.push_back({"memmove", LibcMemmove});
    return copies;
}

}  // namespace ostrel::scaling
