// SPDX-License-Identifier: Apache-2.0
#include "platform/fault_trap.h"

#include <signal.h>
#include <ucontext.h>

#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "platform/guarded_pages.h"
#include "platform/process_state.h"
#include "platform/watchdog.h"
#include "platform/x87.h"

namespace ostrel {

namespace {

struct TrapFrame {
    sigjmp_buf env;
    TrapFrame* outer = nullptr;
    int signal = 0;
    int code = 0;
    bool write = false;
    uintptr_t instruction = 0;
    uintptr_t address = 0;
};

thread_local TrapFrame* currentFrame = nullptr;
// The signal mask at the outermost scope's entry, which every scope leaves in place:
// trapped code may block or unblock signals, or leave by a fault with its mask.
thread_local sigset_t scopeMask;

constexpr int kTrappedSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};

constexpr uint64_t kAlignmentCheckFlag = 0x40000;
constexpr uint64_t kTrapFlag = 0x100;

// Clears AC and TF, which the code that left them set would have the program's own
// code trip over; the flags as they were.
uint64_t ClearForeignFlags() {
    const uint64_t flags = __builtin_ia32_readeflags_u64();
    if ((flags & (kAlignmentCheckFlag | kTrapFlag)) != 0)
        __builtin_ia32_writeeflags_u64(flags & ~(kAlignmentCheckFlag | kTrapFlag));
    return flags;
}

void OnFault(int signal, siginfo_t* info, void* context) {
    // The kernel keeps AC for the handler: with it, the C library's own code would fault here.
    ClearForeignFlags();
    TrapFrame* frame = currentFrame;
    if (signal == WatchdogSignal()) {
        // A late signal, for a call that has returned meanwhile, is dropped.
        if (frame == nullptr || !WatchdogExpiredHere()) return;
    } else if (frame == nullptr) {
        // Not inside a trap scope: a fault of the program itself. Let the
        // default action take it when the instruction runs again.
        struct sigaction fallback{};
        fallback.sa_handler = SIG_DFL;
        sigaction(signal, &fallback, nullptr);
        // These do not come again by themselves.
        if (signal == SIGABRT || signal == SIGTRAP) raise(signal);
        return;
    }
    const auto* machine = static_cast<ucontext_t*>(context);
    frame->signal = signal;
    frame->code = info->si_code;
    frame->address = reinterpret_cast<uintptr_t>(info->si_addr);
    frame->instruction = static_cast<uintptr_t>(machine->uc_mcontext.gregs[REG_RIP]);
    frame->write = (machine->uc_mcontext.gregs[REG_ERR] & 2) != 0;
    siglongjmp(frame->env, 1);
}

// An alternate stack, so that a candidate that ruined its stack pointer is still
// trapped. Signal stacks belong to a thread: each thread that traps gets its own.
class AlternateStack {
public:
    AlternateStack()
        : size_(std::max<size_t>(64 * 1024, static_cast<size_t>(sysconf(_SC_SIGSTKSZ)))),
          memory_(std::make_unique<char[]>(size_)) {
        stack_t stack{};
        stack.ss_sp = memory_.get();
        stack.ss_size = size_;
        sigaltstack(&stack, nullptr);
    }
    ~AlternateStack() {
        stack_t stack{};
        stack.ss_flags = SS_DISABLE;
        sigaltstack(&stack, nullptr);
    }
    AlternateStack(const AlternateStack&) = delete;
    AlternateStack& operator=(const AlternateStack&) = delete;

private:
    size_t size_;
    std::unique_ptr<char[]> memory_;
};

void InstallHandlers() {
    struct sigaction action{};
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kTrappedSignals) sigaction(signal, &action, nullptr);
    sigaction(WatchdogSignal(), &action, nullptr);
}

std::string Hex(uintptr_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%016" PRIXPTR, value);
    return text;
}

std::string FloatingPointText(int code) {
    switch (code) {
        case FPE_INTDIV: return "Integer division by zero";
        case FPE_INTOVF: return "Integer overflow";
        case FPE_FLTDIV: return "Floating point division by zero";
        case FPE_FLTOVF: return "Floating point overflow";
        case FPE_FLTUND: return "Floating point underflow";
        case FPE_FLTRES: return "Floating point inexact result";
        default: return "Invalid floating point operation";
    }
}

std::string DescribeFault(const TrapFrame& frame) {
    if (frame.signal == WatchdogSignal()) return WatchdogMessage();
    const std::string at = " at address " + Hex(frame.instruction);
    switch (frame.signal) {
        case SIGBUS:
            if (frame.code == BUS_ADRALN) return kAlignmentCheckSet;
            [[fallthrough]];
        case SIGSEGV:
            if (std::string block = DescribeGuardPageAccess(frame.address, frame.write); !block.empty())
                return block;
            return "Access violation" + at + ". " + (frame.write ? "Write" : "Read") +
                   " of address " + Hex(frame.address);
        case SIGILL:
            return (frame.code == ILL_PRVOPC ? "Privileged instruction" : "Illegal instruction") + at;
        case SIGABRT: return "Move aborted";
        case SIGTRAP: return frame.code == TRAP_TRACE ? kTrapFlagSet : "Move hit a breakpoint";
        default:
            return FloatingPointText(frame.code) + at;
    }
}

// The kernel's signal set is the first 64 bits of the C library's: one comparison, as
// this runs after every trapped call.
bool SameSignals(const sigset_t& a, const sigset_t& b) {
    static_assert(NSIG - 1 <= 64);
    return std::memcmp(&a, &b, sizeof(uint64_t)) == 0;
}

// Leaves a scope whose body returned: the mask back to the scope's, and a changed mask
// or a foreign flag raised.
void LeaveScope() {
    const uint64_t flags = ClearForeignFlags();
    sigset_t left;
    sigemptyset(&left);
    pthread_sigmask(SIG_SETMASK, &scopeMask, &left);
    if ((flags & kAlignmentCheckFlag) != 0) throw FaultError(kAlignmentCheckSet);
    if ((flags & kTrapFlag) != 0) throw FaultError(kTrapFlagSet);
    if (!SameSignals(left, scopeMask)) throw FaultError(kSignalMaskChanged);
}

// The handlers, once, and the calling thread's alternate stack.
void InstallTrap() {
    static std::once_flag installed;
    std::call_once(installed, InstallHandlers);
    thread_local AlternateStack alternateStack;
}

}  // namespace

void PrepareTrap() {
    InstallTrap();
    PrepareWatchdog();
}

void RunTrappedCall(void (*body)(void*), void* context) {
    InstallTrap();

    TrapFrame frame;
    frame.outer = currentFrame;
    if (frame.outer == nullptr) pthread_sigmask(SIG_SETMASK, nullptr, &scopeMask);
    if (sigsetjmp(frame.env, 0) == 0) {
        currentFrame = &frame;
        try {
            body(context);
        } catch (...) {
            ClearForeignFlags();
            currentFrame = frame.outer;
            pthread_sigmask(SIG_SETMASK, &scopeMask, nullptr);
            throw;
        }
        currentFrame = frame.outer;
        LeaveScope();
        return;
    }
    ClearForeignFlags();
    currentFrame = frame.outer;
    pthread_sigmask(SIG_SETMASK, &scopeMask, nullptr);
    ResetFpu();
    if (frame.signal == WatchdogSignal()) {
        // A starved thread or a handler that returns into the fault makes the move
        // outlive its limit: the change is the reason.
        if (const std::string change = ProcessState::RestoreInnermost(); !change.empty())
            throw FaultError("Move " + change);
        throw FaultError(DescribeFault(frame), true);
    }
    throw FaultError(DescribeFault(frame));
}

}  // namespace ostrel
