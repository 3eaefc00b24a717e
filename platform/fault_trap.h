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

void RunTrappedCall(void (*body)(void*), void* context);

// Runs body; a SIGSEGV, SIGBUS, SIGILL or SIGFPE raised inside it becomes a
// FaultError naming the fault and its address, after the x87 unit and MXCSR
// instruction, an unmasked floating-point exception, an abort or a breakpoint; or the
// watchdog's stop.
// scope outlives its limit ("Move did not return within N s"). A fault leaves body by siglongjmp, so nothing inside body
// may own a resource that must be released: keep it to plain calls.
// C++ exceptions thrown by body pass through unchanged. Scopes nest.
template <class Body>
void RunTrapped(Body&& body) {
    RunTrappedCall([](void* context) { (*static_cast<std::remove_reference_t<Body>*>(context))(); },
                   const_cast<void*>(static_cast<const void*>(&body)));
}

}  // namespace ostrel
