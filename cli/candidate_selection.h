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

}  // namespace ostrel
