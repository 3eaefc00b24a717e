#pragma once
#include <cstdint>

#include "candidates/candidates.h"

extern "C" int GuardedCallStatus(MoveFunction target, const void* source, void* dest,
                                 int32_t count);

namespace ostrel {

inline constexpr const char* kRegistersNotPreserved =
    "RBX, RBP, R12, R13, R14 or R15 register not preserved";
inline constexpr const char* kEmmsMissing = "EMMS is missing";

// Calls target and raises std::runtime_error when it broke a callee-saved
// register (checked first) or left the MMX state dirty.
void GuardedCall(MoveFunction target, const void* source, void* dest, int32_t count);

// GuardedCall on CurrentMoveFunction, which must be set.
void GuardedMove(const void* source, void* dest, int32_t count);

}  // namespace ostrel
