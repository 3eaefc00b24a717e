// SPDX-License-Identifier: Apache-2.0
#include "ui/command_guard.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/main_view.h"
#include "ui/repaint_throttle.h"

namespace ostrel {
namespace {

// Checks that CommandGuard runs one command at a time, turns whatever a command throws into a
// handler call and is free again afterwards, and that RepaintThrottle limits how often progress is
// painted. The fixture gives the guard two handlers, one collecting error messages and one
// counting cancellations, so the tests read outcomes from these fields instead of from dialogs.
// The throttle tests need no fixture, as they pass in every point in time themselves.
class Commands : public testing::Test {
  protected:
    std::vector<std::string> errors;
    int cancellations = 0;
    CommandGuard guard{[this](const std::string& message) { errors.push_back(message); },
                       [this] { ++cancellations; }};
};

TEST_F(Commands, ACommandStartedDuringAnotherIsIgnored) {
    int inner = 0;
    bool innerRan = true;
    EXPECT_TRUE(guard.Run([&] {
        EXPECT_TRUE(guard.Busy());
        // The nested Run returns false and drops its command; it is not queued for later, as inner
        // is still 0 after the outer command.
        innerRan = guard.Run([&] { ++inner; });
    }));
    EXPECT_FALSE(innerRan);
    EXPECT_EQ(inner, 0);
    EXPECT_FALSE(guard.Busy());
    EXPECT_TRUE(guard.Run([&] { ++inner; }));
    EXPECT_EQ(inner, 1);
}

TEST_F(Commands, ShortCommandsRunInsideALongOneAndKeepItBusy) {
    int copies = 0;
    guard.Run([&] {
        guard.RunShort([&] { ++copies; });
        guard.RunShort([] { throw std::runtime_error("clipboard"); });
        // The end of a short command, even a failed one, must not count as the end of the long
        // one.
        EXPECT_TRUE(guard.Busy());
    });
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(errors, std::vector<std::string>{"clipboard"});
}

TEST_F(Commands, AFailureShowsItsMessageOnceAndFreesTheGuard) {
    guard.Run([] { throw std::runtime_error("Invalid function"); });
    EXPECT_EQ(errors, std::vector<std::string>{"Invalid function"});
    EXPECT_FALSE(guard.Busy());
    int runs = 0;
    guard.Run([&] { ++runs; });
    EXPECT_EQ(runs, 1);
}

TEST_F(Commands, ErrorIsShownAfterTheCommandHasEnded) {
    // Starts as true, so the test also fails if the handler is not called at all.
    bool busyWhileShown = true;
    // The handler names the guard being initialised; this works because it is called from Run,
    // after construction.
    CommandGuard checking([&](const std::string&) { busyWhileShown = checking.Busy(); }, [] {});
    checking.Run([] { throw std::runtime_error("x"); });
    EXPECT_FALSE(busyWhileShown);
}

TEST_F(Commands, ExceptionsOfAnyTypeAreCaught) {
    // An int carries no message, so a fixed text takes its place.
    guard.Run([] { throw 42; });
    EXPECT_EQ(errors, std::vector<std::string>{"Unknown exception"});
}

TEST_F(Commands, ACancelledRunIsNoError) {
    // A cancellation goes to the second handler alone.
    guard.Run([] { throw RunCancelled{}; });
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(cancellations, 1);
    EXPECT_FALSE(guard.Busy());
}

TEST(RepaintThrottleTest, LetsOneProgressPaintThroughPerInterval) {
    using namespace std::chrono_literals;
    RepaintThrottle throttle(16ms);
    // The later times are computed from start, so the test neither sleeps nor depends on the
    // machine's speed.
    const auto start = RepaintThrottle::Clock::now();
    EXPECT_TRUE(throttle.Due(start, false));
    EXPECT_FALSE(throttle.Due(start, false));
    EXPECT_FALSE(throttle.Due(start + 15ms, false));
    EXPECT_TRUE(throttle.Due(start + 16ms, false));
    // The interval counts from the last paint let through: after the one at 16 ms the next is due
    // at 32 ms, so 31 is refused and 40 accepted.
    EXPECT_FALSE(throttle.Due(start + 31ms, false));
    EXPECT_TRUE(throttle.Due(start + 40ms, false));
}

TEST(RepaintThrottleTest, NewsIsPaintedAtOnceAndRestartsTheInterval) {
    using namespace std::chrono_literals;
    RepaintThrottle throttle(16ms);
    const auto start = RepaintThrottle::Clock::now();
    EXPECT_TRUE(throttle.Due(start, false));
    EXPECT_TRUE(throttle.Due(start + 1ms, true));
    // News restarts the interval each time: the paint at 2 ms moves the next one to 18 ms, so 17
    // is still refused.
    EXPECT_TRUE(throttle.Due(start + 2ms, true));
    EXPECT_FALSE(throttle.Due(start + 17ms, false));
    EXPECT_TRUE(throttle.Due(start + 18ms, false));
}

}  // namespace
}  // namespace ostrel
