// SPDX-License-Identifier: Apache-2.0
#include "platform/watchdog.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/fault_trap.h"
#include "platform/x87.h"

extern "C" void SpinForever();
extern "C" void FaultWithoutAStack();

namespace ostrel {
namespace {

using namespace std::chrono_literals;

template <class Body>
std::string OutcomeOf(std::chrono::milliseconds limit, Body&& body) {
    try {
        const WatchedCall watch(limit);
        RunTrapped(body);
    } catch (const FaultError& fault) {
        return fault.what();
    }
    return "returned";
}

// These tests time the watchdog itself, so they keep the real clock. Their verdicts
// hold however busy the machine: a call that never returns is stopped at some time after
// its limit, and a call of 1 ms would have to be held up 300 times over before it counted
// as one that never returns (a 4x load delays it by some milliseconds).

TEST(Watchdog, StopsACallThatNeverReturnsAndNamesTheLimit) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(OutcomeOf(300ms, [] { SpinForever(); }), "Move did not return within 0.3 s");
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
    EXPECT_EQ(ReadFpuControlWord(), kProcessFpuControlWord);
    // The thread goes on: the next watched call is watched afresh.
    EXPECT_EQ(OutcomeOf(300ms, [] {}), "returned");
}

// The watchdog's signal, held back while this lives: one sent meanwhile stays pending.
class HeldWatchdogSignal {
  public:
    HeldWatchdogSignal() {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, WatchdogSignal());
        pthread_sigmask(SIG_BLOCK, &set, &previous_);
    }
    ~HeldWatchdogSignal() {
        // A pending one is taken here, not left for the next trapped call.
        if (Pending()) {
            sigset_t set;
            sigemptyset(&set);
            sigaddset(&set, WatchdogSignal());
            int taken = 0;
            sigwait(&set, &taken);
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    static bool Pending() {
        sigset_t pending;
        sigpending(&pending);
        return sigismember(&pending, WatchdogSignal()) == 1;
    }

  private:
    sigset_t previous_;
};

TEST(Watchdog, ManyShortCallsAddUpToNothing) {
    // 700 ms of calls of 1 ms each under a 300 ms limit: only a single call counts, and
    // the watchdog sends this thread nothing.
    const HeldWatchdogSignal held;
    for (int i = 0; i < 700; ++i)
        ASSERT_EQ(OutcomeOf(300ms, [] { std::this_thread::sleep_for(1ms); }), "returned") << i;
    EXPECT_FALSE(HeldWatchdogSignal::Pending());
    // After the last call, unwatched time is not counted either.
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(HeldWatchdogSignal::Pending());
}

TEST(Watchdog, EachThreadIsStoppedAloneWithItsOwnLimit) {
    std::vector<std::string> outcomes(4);
    std::vector<std::thread> threads;
    threads.emplace_back([&] { outcomes[0] = OutcomeOf(300ms, [] { SpinForever(); }); });
    threads.emplace_back([&] { outcomes[1] = OutcomeOf(900ms, [] { SpinForever(); }); });
    threads.emplace_back([&] {
        for (int i = 0; i < 1200; ++i) {
            outcomes[2] = OutcomeOf(300ms, [] { std::this_thread::sleep_for(1ms); });
            if (outcomes[2] != "returned") return;
        }
    });
    // Each thread traps on its own signal stack.
    threads.emplace_back([&] { outcomes[3] = OutcomeOf(300ms, [] { FaultWithoutAStack(); }); });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(outcomes[0], "Move did not return within 0.3 s");
    EXPECT_EQ(outcomes[1], "Move did not return within 0.9 s");
    EXPECT_EQ(outcomes[2], "returned");
    EXPECT_EQ(outcomes[3].rfind("Access violation", 0), 0u) << outcomes[3];
}

}  // namespace
}  // namespace ostrel
