// SPDX-License-Identifier: Apache-2.0
#pragma once
// The battery's two ways of calling the selected candidate. A hardware fault
// inside the candidate, or a call that outlives the limit, becomes a FaultError,
// which ends the validation like any failed test and leaves the program intact.
#include <chrono>
#include <cstdint>

namespace ostrel {

// CurrentMoveFunction itself, as Validate17 to Validate21 call it: nothing is
// checked, but the caller's registers and modes come back intact.
void CallCurrentMove(const void* source, void* dest, int32_t count, std::chrono::milliseconds limit);

// Through GuardedMove, as the trivial calls, the overlap tests and the array copy
// call it; raises when the candidate broke a duty of the calling convention.
void CallGuardedMove(const void* source, void* dest, int32_t count, std::chrono::milliseconds limit);

}  // namespace ostrel
