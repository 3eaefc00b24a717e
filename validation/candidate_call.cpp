#include "validation/candidate_call.h"

#include "app/guarded_move.h"
#include "app/registry.h"
#include "platform/fault_trap.h"

namespace ostrel {

// One trap scope per call: it costs about 12 ns, and with nothing but the call
// inside, a fault can never jump over a destructor.

void CallCurrentMove(const void* source, void* dest, int32_t count) {
    RunTrapped([=] { CurrentMoveFunction(source, dest, count); });
}

void CallGuardedMove(const void* source, void* dest, int32_t count) {
    RunTrapped([=] { GuardedMove(source, dest, count); });
}

}  // namespace ostrel
