// SPDX-License-Identifier: Apache-2.0
#pragma once
// Checks a candidate against the move contract: right bytes for every overlap,
// nothing written outside the destination, nothing read outside the source (when
// the candidate promises it), nothing touched for counts of zero or less, and the
// guard's register and MMX duties on every call.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "candidates/candidates.h"

namespace ostrel::test {

struct ContractOptions {
    // Every count 1..maxCount with all 16 x 16 misalignments, above and below, and
    // every overlap of 1..count bytes in both directions.
    int32_t maxCount = 300;
    // Further counts that get the full misalignment sweep and a set of overlaps.
    std::vector<int32_t> boundaryCounts;
    // Counts moved with a few alignments, forward, backward and overlapping.
    std::vector<int32_t> largeCounts;
    // The candidate reads nothing outside its source bytes.
    bool readsOnlySource = true;
};

// One move: dest = source + destMinusSource, source at sourceMisalign mod 16.
// Returns an empty text when it is correct, else what went wrong.
std::string CheckMove(MoveFunction routine, int32_t count, unsigned sourceMisalign,
                      ptrdiff_t destMinusSource);

// One move with independent misalignments and no overlap; dest above or below.
std::string CheckSeparateMove(MoveFunction routine, int32_t count, unsigned sourceMisalign,
                              unsigned destMisalign, bool destAbove);

// Counts of zero or less must read and write nothing: both addresses inaccessible.
std::string CheckNoAccess(MoveFunction routine, int32_t count);

// Source bytes placed flush against inaccessible pages on either side.
std::string CheckReadBounds(MoveFunction routine, int32_t count, unsigned destMisalign);

// The whole sweep as GoogleTest failures (at most a handful are listed).
void ExpectMoveContract(MoveFunction routine, const ContractOptions& options = {});

}  // namespace ostrel::test
