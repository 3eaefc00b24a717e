// SPDX-License-Identifier: Apache-2.0
// 8-byte moves through the x87 unit, and Move_KYR_IA32_10 built on them.
// FILD/FISTP of a 64-bit integer is exact for every bit pattern (the 64-bit
// significand holds it), so the x87 unit serves as an 8-byte register on
// processors without MMX. The whole loop is one asm block: the compiler must
// neither see the x87 stack between instructions nor split the transfer.
#include "candidates/candidates.h"
#include "candidates/kyr/kyr_routines.h"

namespace ostrel::kyr {

// Head and tail are read first and written last; the loop's stores are 8-byte
// aligned and run upwards, away from the bytes still to be read.
__attribute__((noinline)) void FpuMoveForward(const Byte* source, Byte* dest, uint32_t n) {
    const uintptr_t end = n - 8;
    // Distance from dest to the next multiple of 8 strictly above it (1 to 8);
    // the first block always fits, since n >= 37.
    uintptr_t k = 8 - reinterpret_cast<uintptr_t>(dest) % 8;
    asm volatile(
        "fildll (%[s])\n\t"              // H
        "fildll -8(%[s],%[n])\n\t"       // T
        "1:\n\t"
        "fildll (%[s],%[k])\n\t"
        "fistpll (%[d],%[k])\n\t"
        "add $8, %[k]\n\t"
        "cmp %[end], %[k]\n\t"
        "jb 1b\n\t"
        "fistpll -8(%[d],%[n])\n\t"      // T
        "fistpll (%[d])"                 // H
        : [k] "+r"(k)
        : [s] "r"(source), [d] "r"(dest), [n] "r"(uintptr_t{n}), [end] "r"(end)
        : "memory", "cc", "st", "st(1)", "st(2)");
}

// The mirror image: the loop starts at the highest 8-byte aligned unit that
// ends inside the destination and runs downwards to an offset of 1 to 8.
__attribute__((noinline)) void FpuMoveBackward(const Byte* source, Byte* dest, uint32_t n) {
    const auto d = reinterpret_cast<uintptr_t>(dest);
    intptr_t k = static_cast<intptr_t>(((d + n - 8) & ~uintptr_t{7}) - d);
    asm volatile(
        "fildll -8(%[s],%[n])\n\t"       // T
        "fildll (%[s])\n\t"              // H
        "1:\n\t"
        "fildll (%[s],%[k])\n\t"
        "fistpll (%[d],%[k])\n\t"
        "sub $8, %[k]\n\t"
        "jg 1b\n\t"
        "fistpll (%[d])\n\t"             // H
        "fistpll -8(%[d],%[n])"          // T
        : [k] "+r"(k)
        : [s] "r"(source), [d] "r"(dest), [n] "r"(uintptr_t{n})
        : "memory", "cc", "st", "st(1)", "st(2)");
}

}  // namespace ostrel::kyr

extern "C" void Move_KYR_IA32_10(const void* source, void* dest, int32_t count) {
    using namespace ostrel::kyr;
    EntryDispatch<FpuMoveForward, FpuMoveBackward>(source, dest, count);
}
