// SPDX-License-Identifier: Apache-2.0
// Move_KYR_MMX_10: 8-byte MMX units. On x86-64 the compiler implements __m64
// with general or SSE registers, so every MMX loop is one asm block on
// %mm0..%mm7 that ends with EMMS before the general-register code runs.
#include "candidates/candidates.h"
#include "candidates/kyr/kyr_routines.h"

namespace ostrel::kyr {

using namespace move;

namespace {

constexpr uint32_t kLargeMove = 2048;

// 16-byte aligned destination, 64-byte blocks through all eight MMX
// registers, and the last 0 to 63 bytes by string moves.
__attribute__((noinline)) void MmxLargeMoveForward(const Byte* s, Byte* d, uint32_t n) {
    const uint32_t a = (16 - reinterpret_cast<uintptr_t>(d) % 16) % 16;
    if (a > 0) {
        SmallMoveForward(s + a, d + a, a);
        s += a;
        d += a;
        n -= a;
    }
    const uintptr_t q = n & ~63u;  // at least 1984, so the loop runs
    uintptr_t k = 0;
    asm volatile(
        "1:\n\t"
        "movq (%[s],%[k]), %%mm0\n\t"
        "movq 8(%[s],%[k]), %%mm1\n\t"
        "movq 16(%[s],%[k]), %%mm2\n\t"
        "movq 24(%[s],%[k]), %%mm3\n\t"
        "movq 32(%[s],%[k]), %%mm4\n\t"
        "movq 40(%[s],%[k]), %%mm5\n\t"
        "movq 48(%[s],%[k]), %%mm6\n\t"
        "movq 56(%[s],%[k]), %%mm7\n\t"
        "movq %%mm0, (%[d],%[k])\n\t"
        "movq %%mm1, 8(%[d],%[k])\n\t"
        "movq %%mm2, 16(%[d],%[k])\n\t"
        "movq %%mm3, 24(%[d],%[k])\n\t"
        "movq %%mm4, 32(%[d],%[k])\n\t"
        "movq %%mm5, 40(%[d],%[k])\n\t"
        "movq %%mm6, 48(%[d],%[k])\n\t"
        "movq %%mm7, 56(%[d],%[k])\n\t"
        "add $64, %[k]\n\t"
        "cmp %[q], %[k]\n\t"
        "jb 1b\n\t"
        "emms"
        : [k] "+r"(k)
        : [s] "r"(s), [d] "r"(d), [q] "r"(q)
        : "memory", "cc", "mm0", "mm1", "mm2", "mm3", "mm4", "mm5", "mm6", "mm7");
    const uint32_t units = (n - static_cast<uint32_t>(q)) / 4;
    RepMovsd(s + q, d + q, units);
    RepMovsb(s + q + 4 * units, d + q + 4 * units, n % 4);
}

// H, the first 8 bytes, is read before the 32-byte loop and written after it;
// the loop's stores are 8-byte aligned; the last 0 to 31 bytes go through
// the small move.
__attribute__((noinline)) void MmxMoveForward(const Byte* s, Byte* d, uint32_t n) {
    if (n < 64) {
        FpuMoveForward(s, d, n);
        return;
    }
    if (n >= kLargeMove) {
        MmxLargeMoveForward(s, d, n);
        return;
    }
    uintptr_t k = 8 - reinterpret_cast<uintptr_t>(d) % 8;  // first block always fits
    const uintptr_t lastBlock = n - 32;
    asm volatile(
        "movq (%[s]), %%mm4\n\t"  // H
        "1:\n\t"
        "movq (%[s],%[k]), %%mm0\n\t"
        "movq 8(%[s],%[k]), %%mm1\n\t"
        "movq 16(%[s],%[k]), %%mm2\n\t"
        "movq 24(%[s],%[k]), %%mm3\n\t"
        "movq %%mm0, (%[d],%[k])\n\t"
        "movq %%mm1, 8(%[d],%[k])\n\t"
        "movq %%mm2, 16(%[d],%[k])\n\t"
        "movq %%mm3, 24(%[d],%[k])\n\t"
        "add $32, %[k]\n\t"
        "cmp %[lastBlock], %[k]\n\t"
        "jbe 1b\n\t"
        "movq %%mm4, (%[d])\n\t"
        "emms"
        : [k] "+r"(k)
        : [s] "r"(s), [d] "r"(d), [lastBlock] "r"(lastBlock)
        : "memory", "cc", "mm0", "mm1", "mm2", "mm3", "mm4");
    SmallMoveForward(s + n, d + n, n - static_cast<uint32_t>(k));
}

// T, the last 8 bytes, is read before the loop and written after it; the
// 32-byte blocks run downwards from the last 8-byte boundary of the
// destination, each stored top unit first; the bottom 0 to 31 bytes go
// through the small move.
__attribute__((noinline)) void MmxMoveBackward(const Byte* s, Byte* d, uint32_t n) {
    if (n < 64) {
        FpuMoveBackward(s, d, n);
        return;
    }
    const auto e = static_cast<intptr_t>(n - (reinterpret_cast<uintptr_t>(d) + n) % 8);
    intptr_t k = e - 32;  // at least 25, so the loop runs
    asm volatile(
        "movq -8(%[s],%[n]), %%mm4\n\t"  // T
        "1:\n\t"
        "movq (%[s],%[k]), %%mm0\n\t"
        "movq 8(%[s],%[k]), %%mm1\n\t"
        "movq 16(%[s],%[k]), %%mm2\n\t"
        "movq 24(%[s],%[k]), %%mm3\n\t"
        "movq %%mm3, 24(%[d],%[k])\n\t"
        "movq %%mm2, 16(%[d],%[k])\n\t"
        "movq %%mm1, 8(%[d],%[k])\n\t"
        "movq %%mm0, (%[d],%[k])\n\t"
        "sub $32, %[k]\n\t"
        "jge 1b\n\t"
        "movq %%mm4, -8(%[d],%[n])\n\t"
        "emms"
        : [k] "+r"(k)
        : [s] "r"(s), [d] "r"(d), [n] "r"(uintptr_t{n})
        : "memory", "cc", "mm0", "mm1", "mm2", "mm3", "mm4");
    SmallMoveBackward(s, d, static_cast<uint32_t>(k + 32));
}

}  // namespace

}  // namespace ostrel::kyr

extern "C" void Move_KYR_MMX_10(const void* source, void* dest, int32_t count) {
    using namespace ostrel::kyr;
    EntryDispatch<MmxMoveForward, MmxMoveBackward>(source, dest, count);
}
