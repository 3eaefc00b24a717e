// SPDX-License-Identifier: Apache-2.0
#pragma once
// The sizes, ranges and counts of the validation battery, in one place. The
// defaults are the real battery; tests run the same code with smaller values.
#include <chrono>
#include <cstdint>

#include "app/guarded_move.h"

namespace ostrel {

// Byte counts from first to last, one step at a time.
struct CountRange {
    int32_t first;
    int32_t last;
    friend bool operator==(CountRange, CountRange) = default;
};

struct ValidationLimits {
    // Copies between separate buffers.
    CountRange validate17{1, 2'000};
    CountRange validate18{10'000, 11'000};
    CountRange validate19{100'000, 100'100};
    CountRange validate20{1'000'000, 1'000'010};
    CountRange validate21{4'194'304, 4'194'314};

    // Overlap tests: the number of elements N of the array; the small tests shift
    // by 1 to N div 2, the big ones by N div 2 - bigOverlapShiftSpan to N div 2.
    int32_t overlapByteElements = 255;
    int32_t overlapCardinalLeftElements = 600;
    int32_t overlapCardinalRightElements = 2'000;
    int32_t bigOverlapCardinalElements = 500'000;
    int32_t bigOverlapShiftSpan = 100;

    // The array copy moves every size from 1 to this and checks the destination up
    // to it; at most kRunBufferSize.
    int32_t arrayCopySize = 1'100'000;

    // How a pooled run splits the work: the array copy into this many ranges of
    // about equal work, an overlap test into parts of about this many elements
    // refilled (calls times N).
    int32_t arrayCopyPieces = 512;
    int64_t overlapElementsPerPiece = 200'000'000;

    // Page edges: every count from 0 to this, then each power of two above it up to
    // pageEdgeLargestPower, one less and one more.
    int32_t pageEdgeSmallCounts = 256;
    int32_t pageEdgeLargestPower = 65'536;

    // A single candidate call that takes longer is stopped by the watchdog.
    std::chrono::milliseconds callTimeLimit = kCallTimeLimit;
};

// Validate21 moves with every source and destination offset below this.
inline constexpr int32_t kValidate21Offsets = 16;

// The size of the run's source and destination buffers; the array copy and the
// trivial calls stay inside them.
inline constexpr int32_t kRunBufferSize = 2'000'000;

}  // namespace ostrel
