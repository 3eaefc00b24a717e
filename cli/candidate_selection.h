// SPDX-License-Identifier: Apache-2.0
#pragma once
#include <string>
#include <vector>

namespace ostrel {

// The registry indices of the named candidates, in registry order and each once;
// all candidates when names is empty. An unknown name raises UnknownCandidate.
std::vector<int> SelectCandidates(const std::vector<std::string>& names);

// The registry name of an index.
std::string CandidateName(int index);

struct UnknownCandidate {
    std::string name;
};

// "unknown candidate 'move_kyr_sse2_10'; did you mean Move_KYR_SSE2_10? (ostrel
// --list-candidates lists them)": the nearest names, letter case ignored.
std::string UnknownCandidateText(const UnknownCandidate& unknown);

}  // namespace ostrel
