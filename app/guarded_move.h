#pragma once
#include <chrono>
#include <cstdint>

#include "candidates/candidates.h"

extern "C" {
// The stubs of guarded_call.S; their status codes are those of GuardVerdict.
int GuardedCallStatus(MoveFunction target, const void* source, void* dest, int32_t count);
int CallingModesStatus(uint32_t controlWord, uint32_t mxcsr, int status);
}

namespace ostrel {

inline constexpr const char* kRegistersNotPreserved =
    "RBX, RBP, R12, R13, R14 or R15 register not preserved";
inline constexpr const char* kEmmsMissing = "EMMS is missing";
inline constexpr const char* kDirectionFlagSet = "Direction flag not cleared";
inline constexpr const char* kControlWordChanged = "x87 control word not preserved";
inline constexpr const char* kMxcsrChanged = "MXCSR control bits not preserved";

// The duties in the order in which they are reported when several are broken.
enum GuardVerdict : int {
    kGuardPassed = 0,
    kRegistersBroken = 1,
    kMmxStateDirty = 2,
    kDirectionFlagLeftSet = 3,
    kControlWordNotKept = 4,
    kMxcsrNotKept = 5,
};

// Raises std::runtime_error with the broken duty's message; returns on kGuardPassed.
void RaiseGuardVerdict(int status);

// Calls target and raises when it broke a callee-saved register (checked first),
// left the MMX state dirty, the direction flag set, or the x87 control word or the
// MXCSR control bits changed. The state is restored in every case.
void GuardedCall(MoveFunction target, const void* source, void* dest, int32_t count);

// GuardedCall on CurrentMoveFunction, which must be set.
void GuardedMove(const void* source, void* dest, int32_t count);

// After direct calls: the modes checked as the guard checks them, against the
// process's own control word and MXCSR, restored, and a broken one raised.
void CheckCallingModes();

// The longest a single guarded call of a candidate may take, and a timed span of
// direct calls, before the watchdog stops it.
inline constexpr std::chrono::milliseconds kCallTimeLimit{10'000};
inline constexpr std::chrono::milliseconds kSpanTimeLimit{120'000};

// GuardedCall inside a trap scope and under the watchdog: a fault or an overrun
// of limit becomes a FaultError.
void TrappedGuardedCall(MoveFunction target, const void* source, void* dest, int32_t count,
                        std::chrono::milliseconds limit);

}  // namespace ostrel
