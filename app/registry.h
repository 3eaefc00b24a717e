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

// The selected candidate; null until the first selection.
extern MoveFunction CurrentMoveFunction;

// Selects candidate index; any index outside 0..18 raises "Invalid function"
// and keeps the current selection.
void SelectMoveFunction(int32_t index);

}  // namespace ostrel
