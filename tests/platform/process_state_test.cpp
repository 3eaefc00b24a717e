// SPDX-License-Identifier: Apache-2.0
#include "platform/process_state.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/fault_trap.h"
#include "platform/watchdog.h"

namespace ostrel {
namespace {

// Changes process-wide or thread state on purpose and checks that ProcessState notices it, names
// it and puts it back. Each table entry makes one change between taking a state and calling
// Restore, whose text must match; an outer state, taken earlier, then tells whether anything is
// still different. The remaining tests cover Check, the clean-up at the end of a scope, a forked
// copy of the process, and the way the watchdog and the trap scope report such changes.
void* Sleeps(void*) {
    for (;;) pause();
}

void Returns(int) {}

// One change of the state, what a check after it says, and whether a second check taken
// before both finds everything put back.
struct StateCase {
    const char* name;
    void (*change)();
    // The exact text Restore returns; empty when there is nothing to report.
    std::string message;
    // False where the outer check must report the same message again, because the change cannot be
    // undone.
    bool restorable = true;
};

void PrintTo(const StateCase& c, std::ostream* out) { *out << c.name; }

// Nothing instrumented between the change and the check: with AC set, a sanitizer's
// unaligned shadow reads in the test's own code would fault first.
__attribute__((no_sanitize("address", "undefined"))) std::string ChangeThenRestore(ProcessState& state,
                                                                                     void (*change)()) {
    change();
    return state.Restore();
}

// The entries are captureless lambdas, so each converts to the plain function pointer in
// StateCase. Those that expect an empty message make a change and undo it themselves.
const StateCase kCases[] = {
    {"Nothing", [] {}, ""},
    {"SegvDefault", [] { signal(SIGSEGV, SIG_DFL); }, "changed the SIGSEGV handler"},
    {"WatchdogIgnored", [] { signal(WatchdogSignal(), SIG_IGN); }, "changed the SIGRTMIN+4 handler"},
    {"IntHandler", [] { signal(SIGINT, Returns); }, "changed the SIGINT handler"},
    {"XfszIgnored", [] { signal(SIGXFSZ, SIG_IGN); }, "changed the SIGXFSZ handler"},
    {"AltStackOff",
     [] {
         stack_t off{};
         off.ss_flags = SS_DISABLE;
         sigaltstack(&off, nullptr);
     },
     "changed the alternate signal stack"},
    {"MaskAll",
     [] {
         sigset_t all;
         sigfillset(&all);
         pthread_sigmask(SIG_BLOCK, &all, nullptr);
     },
     "changed the signal mask"},
    {"AlignmentCheck", [] { __builtin_ia32_writeeflags_u64(__builtin_ia32_readeflags_u64() | 0x40000); },
     "set the alignment-check flag"},
    {"Batch",
     [] {
         sched_param none{};
         sched_setscheduler(0, SCHED_BATCH, &none);
     },
     "changed its thread's scheduling"},
    {"Nice", [] { setpriority(PRIO_PROCESS, 0, 5); }, "changed its thread's priority"},
    {"StackLimit",
     [] {
         rlimit limit{};
         getrlimit(RLIMIT_STACK, &limit);
         // Only the soft limit goes down, to 1 MiB. The hard limit stays, so the soft one can be
         // raised again without privileges.
         limit.rlim_cur = 1 << 20;
         setrlimit(RLIMIT_STACK, &limit);
     },
     "changed the stack limit"},
    {"CoreLimitRaised",
     [] {
         rlimit limit{};
         getrlimit(RLIMIT_CORE, &limit);
         // Goes to 0 if the soft limit already equals the hard one, and up to the hard one
         // otherwise. With a hard limit above zero, either way gives a new value.
         limit.rlim_cur = limit.rlim_cur == limit.rlim_max ? 0 : limit.rlim_max;
         setrlimit(RLIMIT_CORE, &limit);
     },
     "changed the core-file limit"},
    {"Folder", [] { (void)chdir("/"); }, "changed the current folder"},
    {"StdinClosed", [] { close(0); }, "changed its standard input"},
    {"StderrToNull",
     [] {
         const int null = open("/dev/null", O_WRONLY);
         dup2(null, 2);
         // Descriptor 2 still refers to /dev/null after this; closing the spare one keeps the case
         // to a single change.
         close(null);
     },
     "changed its standard error"},
    {"Thread",
     [] {
         pthread_t thread;
         pthread_create(&thread, nullptr, Sleeps, nullptr);
         pthread_detach(thread);
     },
     "left a thread running", false},
    {"Process",
     [] {
         // The child stays in this loop, so it never returns into the test code as a second copy.
         if (fork() == 0)
             for (;;) pause();
     },
     "started a process"},
    {"ProcessEnded",
     [] {
         // The child ends at once but nobody waits for it here, so it still counts as a started
         // process.
         if (fork() == 0) _exit(0);
     },
     "started a process"},
    // Neighbours: the same kinds put back before the check.
    {"HandlerPutBack",
     [] {
         struct sigaction before{};
         sigaction(SIGBUS, nullptr, &before);
         signal(SIGBUS, SIG_DFL);
         sigaction(SIGBUS, &before, nullptr);
     },
     ""},
    {"SameStackAgain",
     [] {
         stack_t now{};
         sigaltstack(nullptr, &now);
         sigaltstack(&now, nullptr);
     },
     ""},
    {"MaskPutBack",
     [] {
         sigset_t all, before;
         sigfillset(&all);
         pthread_sigmask(SIG_BLOCK, &all, &before);
         pthread_sigmask(SIG_SETMASK, &before, nullptr);
     },
     ""},
    {"FolderAndBack",
     [] {
         // An open descriptor leads back to the folder without needing its path.
         const int here = open(".", O_RDONLY | O_DIRECTORY);
         (void)chdir("/");
         (void)fchdir(here);
         close(here);
     },
     ""},
    {"ThreadJoined",
     [] {
         pthread_t thread;
         pthread_create(&thread, nullptr, [](void*) -> void* { return nullptr; }, nullptr);
         pthread_join(thread, nullptr);
     },
     ""},
    {"ProcessWaitedFor",
     [] {
         const pid_t child = fork();
         if (child == 0) _exit(0);
         // Waiting collects the child's exit status, so no trace of it is left for the check.
         waitpid(child, nullptr, 0);
     },
     ""},
    {"StreamDupedAndBack",
     [] {
         const int copy = dup(1);
         // Descriptor 1 ends up on the same open file as before, so a check that compares what it
         // refers to finds no difference.
         dup2(copy, 1);
         close(copy);
     },
     ""},
};

class ProcessStateTest : public testing::TestWithParam<StateCase> {};

TEST_P(ProcessStateTest, NamesTheChangeAndPutsBackWhatItCan) {
    // The ending picks out the Nice case. Without privileges the process could lower its priority
    // to 5 but not put it back.
    if (GetParam().message.ends_with("priority") && geteuid() != 0)
        GTEST_SKIP() << "only root may raise a priority again";
    // Taken before the inner state and checked after that one is gone, so it sees whatever the
    // inner one failed to put back.
    ProcessState outer;
    {
        ProcessState state;
        EXPECT_EQ(ChangeThenRestore(state, GetParam().change), GetParam().message);
    }
    // A thread cannot be taken back: the outer check still finds it.
    EXPECT_EQ(outer.Restore(), GetParam().restorable ? "" : GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ProcessStateTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProcessState, CheckRaisesWithTheSubjectAndTheScopePutsBackWithoutACheck) {
    const std::filesystem::path here = std::filesystem::current_path();
    {
        ProcessState state;
        (void)chdir("/");
        try {
            // Check raises instead of returning text, and puts its argument in front of the
            // message.
            state.Check("Move_X_1");
            ADD_FAILURE() << "no change raised";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Move_X_1 changed the current folder");
        }
    }
    EXPECT_EQ(std::filesystem::current_path(), here);
    {
        // Nothing calls Check or Restore here, so the folder can only be put back by the end of
        // the scope.
        ProcessState state;
        (void)chdir("/");
    }
    EXPECT_EQ(std::filesystem::current_path(), here);
}

TEST(ProcessState, ACopyForkedInsideTheBatchEndsAtTheCheck) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t parent = getpid();
    {
        // Taken before the fork, so the child inherits a state that belongs to its parent.
        ProcessState state;
        // The copy returns as the program would and meets the check first or is killed.
        fork();
        const std::string change = state.Restore();
        // Only a child that got through Restore comes here. It leaves a byte as evidence and exits
        // before it can run the rest of the tests.
        if (getpid() != parent) {
            (void)write(pipeEnds[1], "x", 1);
            _exit(0);
        }
        EXPECT_EQ(change, "started a process");
    }
    // The read below reports the end of the pipe only when no write end is open, so the parent
    // must close its own first.
    close(pipeEnds[1]);
    char byte = 0;
    EXPECT_EQ(read(pipeEnds[0], &byte, 1), 0);  // the copy never went past its check
    close(pipeEnds[0]);
}

TEST(ProcessState, AMoveThatOutlivesItsLimitAfterAChangeIsFailedForTheChange) {
    ProcessState state;
    try {
        // The body never returns, so the 200 ms limit is what ends it.
        const WatchedCall watch(std::chrono::milliseconds(200));
        RunTrapped([] {
            signal(SIGPIPE, SIG_IGN);
            for (;;) asm volatile("pause");
        });
        ADD_FAILURE() << "no overrun";
    } catch (const FaultError& error) {
        EXPECT_STREQ(error.what(), "Move changed the SIGPIPE handler");
        // The changed handler takes precedence: the fault does not count as an overrun although
        // the time limit ended the call.
        EXPECT_FALSE(error.overran());
    }
    EXPECT_EQ(state.Restore(), "");  // put back by then
}

TEST(ProcessState, ATrapScopeNamesAFlagOrAMaskLeftChanged) {
    EXPECT_THROW(RunTrapped([] { __builtin_ia32_writeeflags_u64(__builtin_ia32_readeflags_u64() | 0x40000); }),
                 FaultError);
    // The flag must be clear again once the scope has ended, or unaligned accesses in later code
    // could fault.
    EXPECT_EQ(__builtin_ia32_readeflags_u64() & 0x40000, 0u);
    try {
        // With the trap flag set the processor raises a debug exception after an instruction, so
        // this ends as a fault with a message of its own.
        RunTrapped([] { __builtin_ia32_writeeflags_u64(__builtin_ia32_readeflags_u64() | 0x100); });
        ADD_FAILURE() << "no fault";
    } catch (const FaultError& error) {
        EXPECT_STREQ(error.what(), kTrapFlagSet);
    }
    EXPECT_EQ(__builtin_ia32_readeflags_u64() & 0x100, 0u);
}

}  // namespace
}  // namespace ostrel
