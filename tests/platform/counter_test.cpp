// SPDX-License-Identifier: Apache-2.0
#include "platform/counter.h"

#include <gtest/gtest.h>

#include "platform/x87.h"

namespace ostrel {
namespace {

// Checks that the counter runs at a billion ticks per second without going backwards, and that the
// x87 control word of the process is 0x1332.
TEST(Counter, NanosecondFrequencyAndMonotonicCount) {
    int64_t frequency = 0;
    ASSERT_TRUE(QueryCounterFrequency(frequency));
    EXPECT_EQ(frequency, 1'000'000'000);
    int64_t first = 0, second = 0;
    ASSERT_TRUE(QueryCounter(first));
    ASSERT_TRUE(QueryCounter(second));
    EXPECT_GT(first, 0);
    // Equal counts pass, as two reads may fall within one tick.
    EXPECT_GE(second, first);
}

TEST(X87, ProcessRunsWithItsControlWord) {
    EXPECT_EQ(ReadFpuControlWord(), 0x1332);
}

}  // namespace
}  // namespace ostrel
