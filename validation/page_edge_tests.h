// SPDX-License-Identifier: Apache-2.0
#pragma once
// Moves with a block flush against an inaccessible page, so that a candidate that
// reads or writes beyond its blocks faults there, as it would at the end of real
// memory. Every call goes through GuardedMove.
#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "app/main_view.h"
#include "validation/limits.h"

namespace ostrel {

// Every count from 0 to limits.pageEdgeSmallCounts, then 2^k - 1, 2^k and 2^k + 1
// for each power of two above it up to limits.pageEdgeLargestPower, ascending.
std::vector<int32_t> PageEdgeCounts(const ValidationLimits& limits = {});

// Addresses modulo 64: the block away from the page edge starts at each of them,
// and the overlapping moves take each shift in this class.
struct AlignmentRange {
    int32_t first = 0;
    int32_t last = 63;
};

// For every count, in turn: the source ending exactly at an inaccessible page,
// then starting right after one, then the same for the destination; the other
// block at each alignment in another place, then overlapping the first by each
// shift that fits (1 to 64, the powers of two, half the count and the count less
// one) on the side away from the page. The source must be unchanged where the destination does not
// cover it, the destination must hold the source's bytes, and the 256 bytes around
// each block must stay as they were. Raises at the first failure:
//   "Move read past the end of the source (count N, K bytes beyond)" and the like
//   for a fault on the page, "Move changed its source (count N)", "Move failed page
//   edge test (count N, <placement>)" (both turning ErrorEdit red), "Move wrote
//   past the end of the destination (count N, K bytes beyond)" and the like.
// Repaints after each count; the progress bar keeps what the battery left.
void ValidatePageEdges(MainView& view, std::span<const int32_t> counts, AlignmentRange alignments,
                       std::chrono::milliseconds limit);

}  // namespace ostrel
