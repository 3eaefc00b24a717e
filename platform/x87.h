// SPDX-License-Identifier: Apache-2.0
#pragma once
#include <cstdint>

#include "platform/process_modes.h"

namespace ostrel {

inline constexpr uint16_t kProcessFpuControlWord = OSTREL_PROCESS_FPU_CONTROL_WORD;
inline constexpr uint32_t kDefaultMxcsr = OSTREL_PROCESS_MXCSR;

// First thing every main() does: the whole process runs with this control word.
void InitProcessFpu();

// Empties the x87 unit (after a fault or a dirty MMX state) and reloads the
// process control word and the default MXCSR.
void ResetFpu();

uint16_t ReadFpuControlWord();

// The modes foreign code may leave changed behind the program's back.
struct ProcessorModes {
    uint16_t controlWord = 0;  // without the reserved bit
    uint32_t mxcsr = 0;        // the control bits only, not the sticky flags
    bool directionFlag = false;
    friend bool operator==(const ProcessorModes&, const ProcessorModes&) = default;
};
inline constexpr uint32_t kMxcsrFlushToZero = 0x8000;
inline constexpr uint32_t kMxcsrDenormalsAreZero = 0x0040;

ProcessorModes ReadProcessorModes();
// Back to the process's control word and default MXCSR, direction flag clear; a
// pending x87 exception is cleared first, so that none faults under the word.
void RestoreProcessModes();

}  // namespace ostrel
