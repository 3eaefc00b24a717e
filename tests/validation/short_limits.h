// SPDX-License-Identifier: Apache-2.0
#pragma once
// The battery shortened for the default test run, and the counts in it that
// only one test reaches, so that a faulty move can show its fault there alone.
#include <cstdint>

#include "validation/limits.h"

namespace ostrel::test {

inline ValidationLimits ShortLimits() {
    ValidationLimits limits;
    limits.validate17 = {1, 300};
    limits.validate18 = {1'000, 1'010};
    limits.validate19 = {4'090, 4'100};
    limits.validate20 = {65'530, 65'540};
    limits.validate21 = {16'384, 16'386};
    limits.overlapCardinalLeftElements = 60;
    limits.overlapCardinalRightElements = 200;
    limits.bigOverlapCardinalElements = 4'000;
    limits.bigOverlapShiftSpan = 10;
    limits.arrayCopySize = 3'000;
    limits.pageEdgeSmallCounts = 40;
    limits.pageEdgeLargestPower = 1'024;
    // Far above the longest call here, even instrumented on a busy machine.
    limits.callTimeLimit = std::chrono::seconds(1);
    return limits;
}

// Only the array copy moves this count: it is odd (no Cardinal count), above the
// byte overlaps' 254 and outside every range of Validate17 to Validate21.
inline constexpr int32_t kArrayCopyOnlyCount = 777;

// A count near the end of the shortened array copy that no other test moves (odd,
// between Validate18's and Validate19's ranges).
inline constexpr int32_t kLateArrayCopyCount = 2'999;

// Only the array copy, which compares the destination with the source as the move
// left it, and the page-edge tests move this count: it is odd, above the byte
// overlaps' 254 and outside every range of Validate17 to Validate21.
inline constexpr int32_t kPageEdgeOnlyCount = 1'025;

// Counts above this occur only in the big overlap tests and in separate copies.
inline int32_t BigOverlapCountThreshold() { return 4 * ShortLimits().overlapCardinalRightElements; }

}  // namespace ostrel::test
