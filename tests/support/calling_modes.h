// SPDX-License-Identifier: Apache-2.0
#pragma once
// Reading the modes a candidate must leave as it found them.
#include <cstdint>

#include "candidates/candidates.h"

extern "C" {
// 1 when the direction flag is set.
int DirectionFlagIsSet();
// routine(nullptr, nullptr, 0) directly, then CallingModesStatus against the
// process's modes, before any compiled code runs in a mode the routine left.
int CallThenModesStatus(MoveFunction routine);
}

namespace ostrel::test {

inline bool DirectionFlagSet() { return DirectionFlagIsSet() != 0; }

inline uint32_t ReadMxcsrControlBits() {
    uint32_t mxcsr = 0;
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    return mxcsr & 0xFFC0;
}

// Every x87 register tagged empty; the control word is loaded again after FNSTENV.
inline bool X87StackEmpty() {
    uint16_t environment[14] = {};
    asm volatile("fnstenv %0\n\tfldcw %0" : "+m"(environment));
    return environment[4] == 0xFFFF;
}

}  // namespace ostrel::test
