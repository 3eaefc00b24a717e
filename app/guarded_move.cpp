// SPDX-License-Identifier: Apache-2.0
#include "app/guarded_move.h"

#include <stdexcept>

#include "app/registry.h"
#include "platform/fault_trap.h"
#include "platform/watchdog.h"
#include "platform/x87.h"

namespace ostrel {

// Turns the status numbers of the assembler stubs into exceptions, one fixed message for each
// broken duty. The stubs only return a number, and the wrappers here hand it to RaiseGuardVerdict
// once the stub is back. A timed span's frame takes the same path unless it names a register.
void RaiseGuardVerdict(int status) {
    switch (status) {
        case kGuardPassed: return;
        case kStackPointerMoved: throw std::runtime_error(kStackPointerNotPreserved);
        case kFrameSmashed: throw std::runtime_error(kStackOverwritten);
        case kRegistersBroken: throw std::runtime_error(kRegistersNotPreserved);
        case kX87ExceptionLeftPending: throw std::runtime_error(kX87ExceptionPending);
        case kMmxStateDirty: throw std::runtime_error(kEmmsMissing);
        case kX87ValuesLeft: throw std::runtime_error(kX87StackNotEmpty);
        case kDirectionFlagLeftSet: throw std::runtime_error(kDirectionFlagSet);
        case kControlWordNotKept: throw std::runtime_error(kControlWordChanged);
        // Takes kMxcsrNotKept and any number without a case, so a new verdict needs its own case
        // or it is reported as MXCSR.
        default: throw std::runtime_error(kMxcsrChanged);
    }
}

void RaiseSpanVerdict(const CallFrame& frame, const std::string& where) {
    // A named register goes before the frame's status: 3 gives R12, 7 RSP, and 0 means none was
    // broken.
    if (frame.brokenRegister != 0)
        throw std::runtime_error("Register not preserved in " + where + " (" +
                                 RegisterName(frame.brokenRegister) + ")");
    RaiseGuardVerdict(frame.status);
}

void GuardedCall(MoveFunction target, const void* source, void* dest, int32_t count) {
    RaiseGuardVerdict(GuardedCallStatus(target, source, dest, count));
}

void GuardedMove(const void* source, void* dest, int32_t count) {
    GuardedCall(CurrentMoveFunction, source, dest, count);
}

void CheckCallingModes() {
    RaiseGuardVerdict(CallingModesStatus(kProcessFpuControlWord, kDefaultMxcsr, kGuardPassed));
}

void TrappedGuardedCall(MoveFunction target, const void* source, void* dest, int32_t count,
                        std::chrono::milliseconds limit) {
    // Declared outside the scope so that the verdict outlives the trap and the watch.
    int status = kGuardPassed;
    {
        const WatchedCall watch(limit);
        // A fault leaves the lambda by a jump that runs no destructors, so nothing in it may own a
        // resource.
        RunTrapped([&] { status = GuardedCallStatus(target, source, dest, count); });
    }
    RaiseGuardVerdict(status);
}

}  // namespace ostrel
