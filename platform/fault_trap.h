// SPDX-License-Identifier: Apache-2.0
#pragma once
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace ostrel {

// A hardware fault inside trapped code: an access violation, an illegal
// instruction, an unmasked floating-point exception, an abort or a breakpoint; or the
// watchdog's stop.
class FaultError : public std::runtime_error {
public:
    explicit FaultError(const std::string& message, bool overran = false)
        : std::runtime_error(message), overran_(overran) {}
    // True when the watchdog stopped a call that outlived its limit.
    bool overran() const { return overran_; }

private:
    bool overran_;
};

inline constexpr const char* kAlignmentCheckSet = "Move set the alignment-check flag";
inline constexpr const char* kTrapFlagSet = "Move set the trap flag";
inline constexpr const char* kSignalMaskChanged = "Move changed the signal mask";

void RunTrappedCall(void (*body)(void*), void* context);

// The handlers installed, the calling thread's alternate stack made and the thread
// known to the watchdog, as the first trap scope would leave them.
void PrepareTrap();

// Runs body; a SIGSEGV, SIGBUS, SIGILL or SIGFPE raised inside it becomes a
// FaultError naming the fault and its address, after the x87 unit and MXCSR
// instruction, an unmasked floating-point exception, an abort or a breakpoint; or the
// watchdog's stop.
// scope outlives its limit ("Move did not return within N s"). A fault leaves body by siglongjmp, so nothing inside body
// may own a resource that must be released: keep it to plain calls.
// C++ exceptions thrown by body pass through unchanged. Scopes nest. A body that
// returns with the signal mask changed, or EFLAGS AC or TF set, raises a FaultError
// after they are put back.
template <class Body>
void RunTrapped(Body&& body) {
    RunTrappedCall([](void* context) { (*static_cast<std::remove_reference_t<Body>*>(context))(); },
                   const_cast<void*>(static_cast<const void*>(&body)));
}

}  // namespace ostrel
