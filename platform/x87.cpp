// SPDX-License-Identifier: Apache-2.0
#include "platform/x87.h"

namespace ostrel {

namespace {
// Bit 6 is reserved and reads as 1 whatever was loaded.
constexpr uint16_t kReservedControlBit = 0x0040;

// fldcw reads its operand from memory only, hence the "m" constraint.
void LoadControlWord(uint16_t word) { asm volatile("fldcw %0" : : "m"(word)); }
}  // namespace

void InitProcessFpu() {
    asm volatile("fninit");
    LoadControlWord(kProcessFpuControlWord);
}

void ResetFpu() {
    // fninit empties the register stack but loads a control word of its own and leaves MXCSR
    // alone, so both are loaded after it.
    asm volatile("fnclex\n\tfninit" ::: "memory");
    LoadControlWord(kProcessFpuControlWord);
    uint32_t mxcsr = kDefaultMxcsr;
    asm volatile("ldmxcsr %0" : : "m"(mxcsr));
}

uint16_t ReadFpuControlWord() {
    uint16_t word = 0;
    asm volatile("fnstcw %0" : "=m"(word));
    // The reserved bit is dropped so that words compare equal whether or not they were written
    // with it.
    return word & ~kReservedControlBit;
}

ProcessorModes ReadProcessorModes() {
    constexpr uint32_t kMxcsrControlBits = 0xFFC0;
    constexpr uint64_t kDirectionFlag = 0x400;
    uint32_t mxcsr = 0;
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    // The mask drops the six sticky exception flags: 0x1FA1 gives 0x1F80.
    return {ReadFpuControlWord(), mxcsr & kMxcsrControlBits, (__builtin_ia32_readeflags_u64() & kDirectionFlag) != 0};
}

void RestoreProcessModes() {
    // No fninit here, unlike ResetFpu: the register stack keeps its contents.
    asm volatile("fnclex\n\tcld" ::: "memory");
    LoadControlWord(kProcessFpuControlWord);
    uint32_t mxcsr = kDefaultMxcsr;
    asm volatile("ldmxcsr %0" : : "m"(mxcsr));
}

}  // namespace ostrel
