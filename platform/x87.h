#pragma once
#include <cstdint>

namespace ostrel {

// 64-bit precision, round to nearest, invalid/zero-divide/overflow unmasked.
inline constexpr uint16_t kProcessFpuControlWord = 0x1332;
inline constexpr uint32_t kDefaultMxcsr = 0x1F80;

// First thing every main() does: the whole process runs with this control word.
void InitProcessFpu();

// Empties the x87 unit (after a fault or a dirty MMX state) and reloads the
// process control word and the default MXCSR.
void ResetFpu();

uint16_t ReadFpuControlWord();

}  // namespace ostrel
