// SPDX-License-Identifier: Apache-2.0
#include "tests/validation/state_moves.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace ostrel::test {

namespace {

// Moves that copy correctly with memmove and also change one piece of their thread's or process's
// state, then either leave it changed or restore it before they return. Most make their change at
// every call; those that start a thread or a process share one flag through First, so just one
// start happens until ResetStateMoves clears it. CannotShow tells a caller beforehand when a
// change would not be visible or could not be undone.
constexpr uint64_t kAlignmentCheck = 0x40000;
constexpr uint64_t kTrap = 0x100;

std::atomic<bool> started{false};

// True at the first call since ResetStateMoves.
bool First() { return !started.exchange(true); }

void Move(const void* source, void* dest, int32_t count) {
    if (count > 0) std::memmove(dest, source, static_cast<size_t>(count));
}

// Does nothing, so an access that raised the signal is simply tried again on return.
void Returns(int) {}

void* SleepsForEver(void*) {
    // pause returns after a handled signal, hence the loop.
    for (;;) pause();
}

}  // namespace

void ResetStateMoves() { started = false; }

bool CannotShow(void (*routine)(const void*, void*, int32_t)) {
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    if (routine == ChangesItsAffinity) return CPU_COUNT(&set) < 2;
    // An ordinary user may lower a thread's priority but by default not raise it again.
    return (routine == SetsNice19 || routine == SetsIdleScheduling) && geteuid() != 0;
}

void ResetsTheSegvHandler(const void* source, void* dest, int32_t count) {
    Move(source, dest, count);
    signal(SIGSEGV, SIG_DFL);
}

void InstallsABusHandlerThatReturns(const void* source, void* dest, int32_t count) {
    Move(source, dest, count);
    signal(SIGBUS, Returns);
}

void IgnoresSigpipe(const void* source, void* dest, int32_t count) {
    Move(source, dest, count);
    signal(SIGPIPE, SIG_IGN);
}

void DisablesTheAlternateStack(const void* source, void* dest, int32_t count) {
    Move(source, dest, count);
    stack_t stack{};
    // With SS_DISABLE the stack's address and size are ignored, so zeros do.
    stack.ss_flags = SS_DISABLE;
    sigaltstack(&stack, nullptr);
}

void BlocksSigsegv(const void* source, void* dest, int32_t count) {
    Move(source, dest, count);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGSEGV);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void SetsTheAlignmentCheckFlag(const void* source, void* dest, int32_t count) {
    Move(source, dest, count);
    // Set after the move, because misaligned accesses inside memmove could raise SIGBUS while the
    // flag is up.
    __builtin_ia32_writeeflags_u64(__builtin_ia32_readeflags_u64() | kAlignmentCheck);
}

void SetsTheTrapFlag(const void* source, void* dest, int32_t count) {
    Move(source, dest, count);
    // From here the processor traps after each instruction, so the move has to be complete
    // already.
    __builtin_ia32_writeeflags_u64(__builtin_ia32_readeflags_u64() | kTrap);
}

void SetsIdleScheduling(const void* source, void* dest, int32_t count) {
    Move(source, dest, count);
    sched_param parameter{};
    sched_setscheduler(0, SCHED_IDLE, &parameter);
}

void SetsNice19(const void* source, void* dest, int32_t count) {
    Move(source, dest, count);
    setpriority(PRIO_PROCESS, 0, 19);
}

void ChangesItsAffinity(const void* source, void* dest, int32_t count) {
    Move(source, dest, count);
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    if (CPU_COUNT(&set) > 1) {
        // Drops the highest allowed processor: {0, 1} becomes {0} at the first call. The next call
        // finds one left and takes the other branch, which asks for all of them.
        for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu)
            if (CPU_ISSET(cpu, &set)) {
                CPU_CLR(cpu, &set);
                break;
            }
    } else {
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) CPU_SET(cpu, &set);
    }
    sched_setaffinity(0, sizeof set, &set);
}

void LowersTheFileSizeLimitToZero(const void* source, void* dest, int32_t count) {
    Move(source, dest, count);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit drops; the hard limit stays, so the process can raise it again without
    // privilege.
    limit.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &limit);
}

void LowersTheOpenFilesLimit(const void* source, void* dest, int32_t count) {
    Move(source, dest, count);
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    // Descriptors already open stay usable, but no new one can get a number of 8 or more.
    limit.rlim_cur = 8;
    setrlimit(RLIMIT_NOFILE, &limit);
}

void ChangesTheFolder(const void* source, void* dest, int32_t count) {
    Move(source, dest, count);
    (void)chdir("/");
}

void RedirectsStandardOutput(const void* source, void* dest, int32_t count) {
    Move(source, dest, count);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Descriptor 1 now refers to the null device by itself, so the extra descriptor can be closed.
    // dup2 does not carry the close-on-exec flag over.
    dup2(null, 1);
    close(null);
}

void StartsAThread(const void* source, void* dest, int32_t count) {
    Move(source, dest, count);
    if (!First()) return;
    pthread_t thread;
    if (pthread_create(&thread, nullptr, SleepsForEver, nullptr) == 0) pthread_detach(thread);
}

void StartsAProcess(const void* source, void* dest, int32_t count) {
    Move(source, dest, count);
    // The child waits here for good and never returns into the caller's code.
    if (First() && fork() == 0)
        for (;;) pause();
}

void ReplacesTheSegvHandlerAndPutsItBack(const void* source, void* dest, int32_t count) {
    struct sigaction before{};
    sigaction(SIGSEGV, nullptr, &before);
    signal(SIGSEGV, SIG_DFL);
    Move(source, dest, count);
    // sigaction brings back the flags and mask along with the handler, which signal could not.
    sigaction(SIGSEGV, &before, nullptr);
}

void BlocksAndUnblocksSignals(const void* source, void* dest, int32_t count) {
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    Move(source, dest, count);
    // Setting the saved mask, rather than unblocking everything, keeps signals blocked that the
    // caller had blocked before.
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void SetsAndClearsTheAlignmentCheckFlag(const void* source, void* dest, int32_t count) {
    const uint64_t flags = __builtin_ia32_readeflags_u64();
    __builtin_ia32_writeeflags_u64(flags | kAlignmentCheck);
    // Restored before the move, so memmove runs under the caller's own flags.
    __builtin_ia32_writeeflags_u64(flags);
    Move(source, dest, count);
}

void ChangesTheFolderAndBack(const void* source, void* dest, int32_t count) {
    // An open descriptor leads back to the folder without needing its path.
    const int here = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    (void)chdir("/");
    Move(source, dest, count);
    (void)fchdir(here);
    close(here);
}

void JoinsTheThreadItStarts(const void* source, void* dest, int32_t count) {
    Move(source, dest, count);
    if (!First()) return;
    pthread_t thread;
    if (pthread_create(&thread, nullptr, [](void*) -> void* { return nullptr; }, nullptr) == 0)
        pthread_join(thread, nullptr);
}

void WaitsForTheProcessItStarts(const void* source, void* dest, int32_t count) {
    Move(source, dest, count);
    if (!First()) return;
    const pid_t child = fork();
    // _exit skips the exit handlers and the flush of output buffers copied from the parent, which
    // would otherwise run or be written twice.
    if (child == 0) _exit(0);
    // Collects the child, so that not even a zombie is left.
    if (child > 0) waitpid(child, nullptr, 0);
}

}  // namespace ostrel::test
