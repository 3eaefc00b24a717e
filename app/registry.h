// SPDX-License-Identifier: Apache-2.0
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "candidates/candidates.h"

namespace ostrel {

struct Candidate {
    std::string name;
    MoveFunction routine;
};

// The candidates built into the program.
inline constexpr int kBuiltInCandidateCount = 19;

// Registry order (not sorted): the nineteen built-in candidates, then those loaded
// from candidate libraries in the order they were added. The order of the selector,
// Validate all, Bench All and their logs. Added to only at start-up.
const std::vector<Candidate>& Candidates();
int CandidateCount();

// Appends candidates after the others; the caller has checked their names.
void AddCandidates(const std::vector<Candidate>& added);
// Names that differ only in letter case look alike in every table: they are one name.
bool SameCandidateName(std::string_view first, std::string_view second);
// Whether a candidate has name, compared without regard to letter case.
bool HasCandidateNamed(const std::string& name);
// Back to the nineteen built-in candidates.
void RemoveAddedCandidates();

// The selected candidate; null until the first selection. One per thread: the
// headless validation runs a candidate on each worker thread, while the window
// selects on its own thread only.
extern constinit thread_local MoveFunction CurrentMoveFunction;

// Selects candidate index; any index outside the registry raises "Invalid function"
// and keeps the current selection. Selects for the calling thread.
void SelectMoveFunction(int32_t index);

}  // namespace ostrel
