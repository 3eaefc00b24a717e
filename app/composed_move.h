// SPDX-License-Identifier: Apache-2.0
#pragma once
// Move_Composed: a move put together at start-up from other candidates, each of them
// taking the counts of one class. It joins the registry after the loaded libraries'
// candidates and is validated and measured like any of them.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

inline constexpr std::string_view kComposedMoveName = "Move_Composed";

// One class of counts: those above the class before's and up to lastCount, moved by
// the candidate named winner. The first class takes 0 and the negative counts too,
// the last one every count above the class before's.
struct ComposedClass {
    int64_t lastCount = 0;
    std::string winner;
};

// More classes than any table of the sub-benchmarks' sizes has.
inline constexpr size_t kMaxComposedClasses = 1024;

struct ComposeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Builds the dispatch table from the registry's candidates as they are now and adds
// Move_Composed to the registry. Raises ComposeError, adding nothing, for a winner
// the registry lacks, no class or too many, counts not ascending, or a registry that
// holds the name already.
void AddComposedMove(const std::vector<ComposedClass>& classes);

}  // namespace ostrel

extern "C" void Move_Composed(const void* source, void* dest, int32_t count);
