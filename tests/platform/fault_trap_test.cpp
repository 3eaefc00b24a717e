// SPDX-License-Identifier: Apache-2.0
#include "platform/fault_trap.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>

#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/x87.h"
#include "tests/support/case_names.h"

// Provokes real faults inside RunTrapped and checks that they arrive as FaultError while the
// process carries on. FaultOf turns a run into text, either the fault's message or "no fault", and
// most tests compare that text. Others check what must survive a fault: the x87 control word, the
// signal mask, an enclosing scope and the trap itself on further use. The C-linkage routines
// declared here supply the faults.
extern "C" void ReadInvalidAddress();
extern "C" void ExecuteIllegalInstruction();
extern "C" void RaiseX87ZeroDivide();
extern "C" void RuinStackPointer();
extern "C" void HitBreakpoint();

namespace ostrel {
namespace {

// The volatile copies keep the compiler from folding the result, so the arithmetic really runs
// after the fault. For 2 and 4 it gives 8 + 0.5 = 8.5, which is exact in binary.
long double ExtendedArithmetic(long double a, long double b) {
    volatile long double x = a;
    volatile long double y = b;
    return x * y + x / y;
}

// Catches FaultError alone; another exception type leaves this function and fails the calling
// test.
std::string FaultOf(void (*routine)()) {
    try {
        RunTrapped([&] { routine(); });
    } catch (const FaultError& fault) {
        return fault.what();
    }
    return "no fault";
}

struct FaultCase {
    void (*routine)();
    const char* messageStart;
};

class FaultTrapTest : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultTrapTest, FaultBecomesExceptionAndTheProcessGoesOn) {
    const std::string message = FaultOf(GetParam().routine);
    // With a start position of 0, rfind can only match at the front, so this is a test for a
    // prefix.
    EXPECT_EQ(message.rfind(GetParam().messageStart, 0), 0u) << message;
    EXPECT_NE(message.find(" at address "), std::string::npos) << message;

    EXPECT_EQ(ReadFpuControlWord(), kProcessFpuControlWord);
    EXPECT_EQ(ExtendedArithmetic(2.0L, 4.0L), 8.5L);
    // The trap keeps working for the next fault.
    EXPECT_NE(FaultOf(GetParam().routine), "no fault");
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTrapTest,
                         testing::Values(FaultCase{ReadInvalidAddress, "Access violation"},
                                         FaultCase{ExecuteIllegalInstruction, "Illegal instruction"},
                                         FaultCase{RaiseX87ZeroDivide,
                                                   "Floating point division by zero"}),
    test::NamedBy([](const auto& c) { return std::string(c.messageStart); }));

TEST(FaultTrap, EveryThreadTrapsAFaultOnABrokenStack) {
    // Each thread needs its own alternate stack, or the kernel cannot deliver the signal.
    std::vector<std::string> messages(4);
    std::vector<std::thread> threads;
    // Each thread writes to its own string, and the vector does not grow while they run, so the
    // references stay valid without a lock.
    for (std::string& message : messages)
        threads.emplace_back([&message] {
            // Repeated so that a thread whose trap works only once is found out: the last message
            // would not be there to compare.
            for (int i = 0; i < 3; ++i) message = FaultOf(RuinStackPointer);
        });
    for (std::thread& thread : threads) thread.join();
    for (const std::string& message : messages)
        EXPECT_EQ(message.rfind("Access violation", 0), 0u) << message;
    EXPECT_EQ(FaultOf(RuinStackPointer).rfind("Access violation", 0), 0u);
}

TEST(FaultTrap, AbortAndBreakpointEndOnlyTheScope) {
    // The second round shows that the first abort and breakpoint left the trap usable.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(FaultOf([] { std::abort(); }), "Move aborted");
        EXPECT_EQ(FaultOf(HitBreakpoint), "Move hit a breakpoint");
    }
    EXPECT_EQ(ExtendedArithmetic(2.0L, 4.0L), 8.5L);
}

bool Blocked(int signal) {
    sigset_t mask;
    // With a null new set the call only reads the mask, and its first argument has no effect.
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    return sigismember(&mask, signal) == 1;
}

// Trapped code that blocks or unblocks signals, and returns or faults, leaves the mask
// as the scope found it.
TEST(FaultTrap, TheSignalMaskIsPutBack) {
    sigset_t usr2;
    sigemptyset(&usr2);
    sigaddset(&usr2, SIGUSR2);
    // Blocked beforehand so that change alters the mask in both directions: it blocks SIGUSR1,
    // which was open, and opens SIGUSR2, which was blocked.
    pthread_sigmask(SIG_BLOCK, &usr2, nullptr);
    // Static, so the lambda further down can call it without a capture; a capturing lambda would
    // not convert to the function pointer FaultOf takes.
    static const auto change = [] {
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGUSR1);
        pthread_sigmask(SIG_BLOCK, &signals, nullptr);
        sigemptyset(&signals);
        sigaddset(&signals, SIGUSR2);
        pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    };
    // Changed by a body that returns: put back and named.
    EXPECT_EQ(FaultOf(change), kSignalMaskChanged);
    EXPECT_FALSE(Blocked(SIGUSR1));
    EXPECT_TRUE(Blocked(SIGUSR2));
    EXPECT_EQ(FaultOf([] {
                  change();
                  ReadInvalidAddress();
              }).rfind("Access violation", 0),
              0u);
    EXPECT_FALSE(Blocked(SIGUSR1));
    EXPECT_TRUE(Blocked(SIGUSR2));
    // Undoes the test's own block, so that later tests in this process start with the signal open.
    pthread_sigmask(SIG_UNBLOCK, &usr2, nullptr);
}

TEST(FaultTrap, AccessViolationNamesTheAddressRead) {
    const std::string message = FaultOf(ReadInvalidAddress);
    EXPECT_NE(message.find("Read of address 0000000000000010"), std::string::npos) << message;
}

TEST(FaultTrap, CppExceptionsPassThroughAndScopesNest) {
    // An ordinary C++ exception must keep its type instead of turning into a FaultError.
    EXPECT_THROW(RunTrapped([] { throw std::logic_error("inner"); }), std::logic_error);
    std::string inner;
    RunTrapped([&] {
        try {
            RunTrapped([] { ExecuteIllegalInstruction(); });
        } catch (const FaultError& fault) {
            inner = fault.what();
        }
    });
    EXPECT_EQ(inner.rfind("Illegal instruction", 0), 0u);
    // The outer scope is active again after the inner one ended.
    EXPECT_THROW(RunTrapped([] { ReadInvalidAddress(); }), FaultError);
}

TEST(FaultTrap, QuietBodyRunsOnce) {
    int calls = 0;
    RunTrapped([&] { ++calls; });
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace ostrel
