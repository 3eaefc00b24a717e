// SPDX-License-Identifier: Apache-2.0
#include "platform/fault_trap.h"

#include <signal.h>
#include <ucontext.h>

#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "platform/guarded_pages.h"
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

void OnFault(int signal, siginfo_t* info, void* context) {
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
        case SIGSEGV:
        case SIGBUS:
            if (std::string block = DescribeGuardPageAccess(frame.address, frame.write); !block.empty())
                return block;
            return "Access violation" + at + ". " + (frame.write ? "Write" : "Read") +
                   " of address " + Hex(frame.address);
        case SIGILL:
            return (frame.code == ILL_PRVOPC ? "Privileged instruction" : "Illegal instruction") + at;
        case SIGABRT: return "Move aborted";
        case SIGTRAP: return "Move hit a breakpoint";
        default:
            return FloatingPointText(frame.code) + at;
    }
}

}  // namespace

void RunTrappedCall(void (*body)(void*), void* context) {
    static std::once_flag installed;
    std::call_once(installed, InstallHandlers);
    thread_local AlternateStack alternateStack;

    TrapFrame frame;
    frame.outer = currentFrame;
    if (frame.outer == nullptr) pthread_sigmask(SIG_SETMASK, nullptr, &scopeMask);
    if (sigsetjmp(frame.env, 0) == 0) {
        currentFrame = &frame;
        try {
            body(context);
        } catch (...) {
            currentFrame = frame.outer;
            pthread_sigmask(SIG_SETMASK, &scopeMask, nullptr);
            throw;
        }
        currentFrame = frame.outer;
        pthread_sigmask(SIG_SETMASK, &scopeMask, nullptr);
        return;
    }
    currentFrame = frame.outer;
    pthread_sigmask(SIG_SETMASK, &scopeMask, nullptr);
    ResetFpu();
    throw FaultError(DescribeFault(frame), frame.signal == WatchdogSignal());
}

}  // namespace ostrel
