// SPDX-License-Identifier: Apache-2.0
#include "validation/candidate_call.h"

#include "app/guarded_move.h"
#include "app/registry.h"
#include "platform/fault_trap.h"
#include "platform/watchdog.h"

namespace ostrel {

// One trap scope per call: it costs about 12 ns, and with nothing but the call
// inside, a fault can never jump over a destructor.

// The direct calls judge the bytes only, but a candidate that breaks a preserved
// register or a mode must not break the battery's own code: the stub restores them
// and its verdict is left to the guarded calls that follow.
void CallCurrentMove(const void* source, void* dest, int32_t count, std::chrono::milliseconds limit) {
    const WatchedCall watch(limit);
    RunTrapped([=] { GuardedCallStatus(CurrentMoveFunction, source, dest, count); });
}

void CallGuardedMove(const void* source, void* dest, int32_t count, std::chrono::milliseconds limit) {
    TrappedGuardedCall(CurrentMoveFunction, source, dest, count, limit);
}

}  // namespace ostrel
