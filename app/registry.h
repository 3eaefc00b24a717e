#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "candidates/candidates.h"

namespace ostrel {

struct Candidate {
    std::string_view name;
    MoveFunction routine;
};

inline constexpr int kCandidateCount = 19;

// Registry order (not sorted): the order of the selector, Validate all, Bench All and their logs.
extern const std::array<Candidate, kCandidateCount> kCandidates;

// The selected candidate; null until the first selection. One per thread: the
// headless validation runs a candidate on each worker thread, while the window
// selects on its own thread only.
extern thread_local MoveFunction CurrentMoveFunction;

// Selects candidate index; any index outside 0..18 raises "Invalid function"
// and keeps the current selection. Selects for the calling thread.
void SelectMoveFunction(int32_t index);

}  // namespace ostrel
