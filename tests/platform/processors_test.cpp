// SPDX-License-Identifier: Apache-2.0
#include "platform/processors.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>

namespace ostrel {
namespace {

TEST(AllowedProcessors, AscendingAndDistinct) {
    const std::vector<int> processors = AllowedProcessors();
    ASSERT_FALSE(processors.empty());
    EXPECT_TRUE(std::ranges::is_sorted(processors));
    // In a sorted list equal numbers are neighbours, so this finds a duplicate anywhere.
    EXPECT_EQ(std::ranges::adjacent_find(processors), processors.end());
}

// The count follows the affinity set, not the processors the machine has.
TEST(AllowedProcessors, FollowsTheAffinitySet) {
    const std::vector<int> all = AllowedProcessors();
    const std::vector<int> subset =
        all.size() > 1 ? std::vector<int>{all.front(), all.back()} : std::vector<int>{all.front()};
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu : subset) CPU_SET(cpu, &set);
    ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
    const std::vector<int> restricted = AllowedProcessors();
    CPU_ZERO(&set);
    for (int cpu : all) CPU_SET(cpu, &set);
    ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
    EXPECT_EQ(restricted, subset);
}

TEST(ProcessorPin, HoldsTheThreadOnItsProcessorAndRestoresTheSet) {
    const std::vector<int> all = AllowedProcessors();
    // A set of two (where there are two) that the pin must give back as it was.
    const std::vector<int> previous =
        all.size() > 1 ? std::vector<int>{all.front(), all.back()} : all;
    RestrictThreadTo(previous);
    {
        // The block ends the pin's life, and with it the pinning, before the sets are compared.
        const ProcessorPin pin;
        ASSERT_GE(pin.Processor(), 0);
        EXPECT_EQ(AllowedProcessors(), std::vector<int>{pin.Processor()});
        EXPECT_EQ(sched_getcpu(), pin.Processor());
        EXPECT_TRUE(std::ranges::find(previous, pin.Processor()) != previous.end());
    }
    EXPECT_EQ(AllowedProcessors(), previous);
    RestrictThreadTo(all);
    EXPECT_EQ(AllowedProcessors(), all);
}

}  // namespace
}  // namespace ostrel
