// SPDX-License-Identifier: Apache-2.0
#include "processor.h"

#include <cpuid.h>
#include <stdint.h>

enum { kLeaf7Ebx_Avx2 = 1u << 5, kLeaf7Ebx_Erms = 1u << 9 };

static int Leaf7(unsigned* ebx, unsigned* edx) {
    unsigned eax, ecx;
    // Below leaf 7 both outputs stay unwritten, so callers must test the result before the bits.
    if (__get_cpuid_max(0, 0) < 7) return 0;
    __cpuid_count(7, 0, eax, *ebx, ecx, *edx);
    return 1;
}

int HasErms(void) {
    unsigned ebx, edx;
    return Leaf7(&ebx, &edx) && (ebx & kLeaf7Ebx_Erms) != 0;
}

// Reads XCR0. The instruction faults unless the operating system has set OSXSAVE, so HasAvx2 tests
// that bit before calling this.
static uint64_t EnabledStateComponents(void) {
    uint32_t low, high;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return ((uint64_t)high << 32) | low;
}

int HasAvx2(void) {
    unsigned eax, ebx, ecx, edx;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return 0;
    if ((ecx & bit_OSXSAVE) == 0 || (ecx & bit_AVX) == 0) return 0;
    /* The operating system saves the XMM and YMM registers. */
    if ((EnabledStateComponents() & 6) != 6) return 0;
    return Leaf7(&ebx, &edx) && (ebx & kLeaf7Ebx_Avx2) != 0;
}

/* The deterministic cache parameters: leaf 4 on Intel, 0x8000001D on AMD. */
static size_t LastLevelSize(unsigned leaf) {
    size_t lastLevelSize = 0;
    unsigned level = 0;
    // A type of 0 ends the list; the bound stops the loop if none comes.
    for (unsigned index = 0; index < 16; ++index) {
        unsigned eax, ebx, ecx, edx;
        __cpuid_count(leaf, index, eax, ebx, ecx, edx);
        const unsigned type = eax & 31;
        if (type == 0) break;
        if (type == 2) continue; /* instruction cache */
        const unsigned thisLevel = (eax >> 5) & 7;
        // Each field holds its value less one: ways 7, partitions 0, line size 63 and sets 63 give
        // 8 * 1 * 64 * 64 = 32 KiB.
        const size_t size = (size_t)(((ebx >> 22) & 0x3ff) + 1) * (((ebx >> 12) & 0x3ff) + 1) *
                            ((ebx & 0xfff) + 1) * ((size_t)ecx + 1);
        // The highest level wins whatever the order; on a tie the later entry does.
        if (thisLevel >= level) {
            level = thisLevel;
            lastLevelSize = size;
        }
    }
    return lastLevelSize;
}

size_t NonTemporalLimitFromCaches(void) {
    size_t size = 0;
    if (__get_cpuid_max(0, 0) >= 4) size = LastLevelSize(4);
    // Tried only when leaf 4 is absent or lists no data or unified cache.
    if (size == 0 && __get_cpuid_max(0x80000000, 0) >= 0x8000001D) size = LastLevelSize(0x8000001D);
    return size == 0 ? (size_t)1 << 20 : size / 4;
}
