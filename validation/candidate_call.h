#pragma once
// The battery's two ways of calling the selected candidate. A hardware fault
// inside the candidate becomes a FaultError, which ends the validation like any
// failed test and leaves the program intact.
#include <cstdint>

namespace ostrel {

// CurrentMoveFunction itself, as Validate17 to Validate21 call it: nothing is
// checked, but the caller's registers and the x87 unit come back intact.
void CallCurrentMove(const void* source, void* dest, int32_t count);

// Through GuardedMove, as the trivial calls, the overlap tests and the array copy
// call it; raises when the candidate broke a preserved register or the MMX state.
void CallGuardedMove(const void* source, void* dest, int32_t count);

}  // namespace ostrel
