// SPDX-License-Identifier: Apache-2.0
#pragma once
// Stops a call that never returns. A thread marks a stretch of code as watched; a
// single watchdog thread samples every watched thread and interrupts one whose
// stretch outlives its limit with WatchdogSignal(), which the fault trap turns into
// a FaultError by the same unwinding as a hardware fault.
#include <chrono>
#include <string>

namespace ostrel {

int WatchdogSignal();

// The calling thread known to the watchdog, and the watchdog's thread running, as the
// first WatchedCall would leave them.
void PrepareWatchdog();

// Watches the current thread while it lives; it must enclose the trap scope of
// the watched code. Costs two relaxed stores, no system call.
class WatchedCall {
public:
    explicit WatchedCall(std::chrono::milliseconds limit) noexcept;
    ~WatchedCall();
    WatchedCall(const WatchedCall&) = delete;
    WatchedCall& operator=(const WatchedCall&) = delete;
};

// For the fault trap's handler: true when the watchdog interrupted this thread's
// current watched call (a late signal for an earlier call gives false).
bool WatchdogExpiredHere() noexcept;

// A number that changes while watched calls start, end or run within twice their
// limit; it stands still for a call the watchdog's signal did not stop (its thread
// blocks the signal, or replaced its handler) and for a process that makes none.
uint64_t WatchdogActivity();

// True while a watched call runs on past twice its limit: the watchdog's signal did
// not stop it.
bool WatchdogCallOverdue();

// "Move did not return within N s", N being this thread's current limit.
std::string WatchdogMessage();

}  // namespace ostrel
