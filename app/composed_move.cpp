// SPDX-License-Identifier: Apache-2.0
#include "app/composed_move.h"

#include <algorithm>
#include <limits>

#include "app/registry.h"

namespace ostrel {

namespace {

struct CountRange {
    int32_t lastCount;
    MoveFunction move;
};

// Set once at start-up, before any move runs; read-only afterwards, so every thread
// (and every worker process forked later) dispatches on the same table. The last
// range always reaches the largest count, which ends the search.
constinit std::vector<CountRange> countRanges;

}  // namespace

void AddComposedMove(const std::vector<ComposedClass>& classes) {
    if (HasCandidateNamed(std::string(kComposedMoveName)))
        throw ComposeError("the name " + std::string(kComposedMoveName) + " is already taken");
    if (classes.empty()) throw ComposeError("no class of counts to compose a move of");
    if (classes.size() > kMaxComposedClasses)
        throw ComposeError(std::to_string(classes.size()) + " classes of counts, more than " +
                           std::to_string(kMaxComposedClasses));
    std::vector<CountRange> chosen;
    for (size_t i = 0; i < classes.size(); ++i) {
        const ComposedClass& part = classes[i];
        const auto& candidates = Candidates();
        const auto found = std::ranges::find(candidates, part.winner, &Candidate::name);
        if (found == candidates.end())
            throw ComposeError("the winner " + part.winner +
                               " is not a candidate of this program (a library's, not loaded?"
                               " --candidates loads it)");
        const bool last = i + 1 == classes.size();
        if (!last && (part.lastCount < 0 || part.lastCount >= std::numeric_limits<int32_t>::max() ||
                      (i > 0 && part.lastCount <= classes[i - 1].lastCount)))
            throw ComposeError("the classes' counts do not ascend from 0 at class " + std::to_string(i + 1));
        chosen.push_back({last ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(part.lastCount),
                          found->routine});
    }
    countRanges = std::move(chosen);
    AddCandidates({{std::string(kComposedMoveName), Move_Composed}});
}

}  // namespace ostrel

// Small counts, the most frequent ones, are found first.
extern "C" void Move_Composed(const void* source, void* dest, int32_t count) {
    const ostrel::CountRange* range = ostrel::countRanges.data();
    while (count > range->lastCount) ++range;
    range->move(source, dest, count);
}
