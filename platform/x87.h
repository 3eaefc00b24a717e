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

}  // namespace ostrel
