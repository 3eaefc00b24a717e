// SPDX-License-Identifier: Apache-2.0
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "app/call_frame.h"
#include "app/guard_status.h"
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
inline constexpr const char* kStackPointerNotPreserved = "Stack pointer not preserved";
inline constexpr const char* kStackOverwritten = "Move overwrote the stack above its return address";
inline constexpr const char* kX87ExceptionPending = "x87 exception left pending";
inline constexpr const char* kX87StackNotEmpty = "x87 register stack not empty";
inline constexpr const char* kDirectionFlagSet = "Direction flag not cleared";
inline constexpr const char* kControlWordChanged = "x87 control word not preserved";
inline constexpr const char* kMxcsrChanged = "MXCSR control bits not preserved";

// The duties in the order in which they are reported when several are broken.
enum GuardVerdict : int {
    kGuardPassed = OSTREL_GUARD_PASSED,
    kStackPointerMoved = OSTREL_STACK_POINTER_MOVED,
    kFrameSmashed = OSTREL_FRAME_SMASHED,
    kRegistersBroken = OSTREL_REGISTERS_BROKEN,
    kX87ExceptionLeftPending = OSTREL_X87_EXCEPTION_PENDING,
    kMmxStateDirty = OSTREL_MMX_STATE_DIRTY,
    kX87ValuesLeft = OSTREL_X87_STACK_NOT_EMPTY,
    kDirectionFlagLeftSet = OSTREL_DIRECTION_FLAG_SET,
    kControlWordNotKept = OSTREL_CONTROL_WORD_CHANGED,
    kMxcsrNotKept = OSTREL_MXCSR_CHANGED,
};

// Raises std::runtime_error with the broken duty's message; returns on kGuardPassed.
void RaiseGuardVerdict(int status);

// Calls target and raises when it moved the stack pointer, overwrote the stack above
// its return address, broke a callee-saved register, left an x87 exception pending,
// the MMX state dirty or values on the x87 stack, the direction flag set, or changed
// the x87 control word or the MXCSR control bits (in this order). The caller's state
// is restored in every case, the modes to the process's own.
void GuardedCall(MoveFunction target, const void* source, void* dest, int32_t count);

// What the checks after a timed loop of app/call_frame.inc found, raised: "Register not
// preserved in <where> (R12)" for a loop register or the stack pointer, else the
// message of the broken duty.
void RaiseSpanVerdict(const CallFrame& frame, const std::string& where);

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
