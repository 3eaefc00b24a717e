// SPDX-License-Identifier: Apache-2.0
#include "platform/pinned_threads.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "platform/os_error.h"
#include "platform/processors.h"

namespace ostrel {
namespace {

using namespace std::chrono_literals;

uint32_t CurrentProcessor() {
    return static_cast<uint32_t>(sched_getcpu());
}

// Where the threads are expected to finish, a time-out no busy machine comes near: the
// verdict is the results, never how soon the scheduler ran the threads.
constexpr auto kAmpleTimeout = 120s;

TEST(RunPinnedThreads, EachRoutineRunsOnItsProcessor) {
    std::vector<int> processors = AllowedProcessors();
    std::ranges::reverse(processors);
    const std::vector<uint32_t> seen = RunPinnedThreads(processors, CurrentProcessor, kAmpleTimeout);
    EXPECT_EQ(seen, std::vector<uint32_t>(processors.begin(), processors.end()));
}

// Many more threads than a 64-bit mask has bits, each result in its own slot.
TEST(RunPinnedThreads, MoreThreadsThanAMaskHoldsBits) {
    const std::vector<int> allowed = AllowedProcessors();
    std::vector<int> processors;
    for (size_t i = 0; i < 130; ++i) processors.push_back(allowed[i % allowed.size()]);
    const std::vector<uint32_t> seen = RunPinnedThreads(processors, CurrentProcessor, kAmpleTimeout);
    EXPECT_EQ(seen, std::vector<uint32_t>(processors.begin(), processors.end()));
}

TEST(RunPinnedThreads, NoProcessorsNoResults) {
    EXPECT_TRUE(RunPinnedThreads({}, CurrentProcessor, 10ms).empty());
}

// Routines held until the test lets them go, so that they are still running at the
// time-out however the threads were scheduled.
std::atomic<bool> heldRoutinesReleased{false};
std::atomic<int> finishedHeldRoutines{0};

uint32_t HeldRoutine() {
    heldRoutinesReleased.wait(false);
    ++finishedHeldRoutines;
    finishedHeldRoutines.notify_all();
    return 7;
}

TEST(RunPinnedThreads, TimeOutRaisesAndLateThreadsFinishHarmlessly) {
    const std::vector<int> processors = AllowedProcessors();
    heldRoutinesReleased = false;
    finishedHeldRoutines = 0;
    try {
        RunPinnedThreads(processors, HeldRoutine, 20ms);
        FAIL() << "no time-out";
    } catch (const OsError& error) {
        EXPECT_EQ(error.code(), ETIMEDOUT);
    }
    EXPECT_EQ(finishedHeldRoutines, 0);
    // The detached threads still store their results; they own that memory.
    heldRoutinesReleased = true;
    heldRoutinesReleased.notify_all();
    for (int finished = finishedHeldRoutines; finished < static_cast<int>(processors.size());
         finished = finishedHeldRoutines)
        finishedHeldRoutines.wait(finished);
}

std::atomic<int> finishedCounted{0};

uint32_t CountedRoutine() {
    ++finishedCounted;
    return 1;
}

// A processor that does not exist cannot be pinned to; the thread already
// started for the first one has finished before the error leaves.
TEST(RunPinnedThreads, PinningFailureRaisesAfterJoiningStartedThreads) {
    const std::vector<int> processors = {AllowedProcessors().front(), 1 << 20};
    try {
        RunPinnedThreads(processors, CountedRoutine, kAmpleTimeout);
        FAIL() << "pinned to a processor that does not exist";
    } catch (const OsError& error) {
        EXPECT_EQ(error.code(), EINVAL);
    }
    EXPECT_EQ(finishedCounted, 1);
}

}  // namespace
}  // namespace ostrel
