#include "cli/candidate_selection.h"

#include <algorithm>

#include "app/registry.h"

namespace ostrel {

std::vector<int> SelectCandidates(const std::vector<std::string>& names) {
    std::vector<bool> chosen(kCandidateCount, names.empty());
    for (const std::string& name : names) {
        const auto found =
            std::find_if(kCandidates.begin(), kCandidates.end(),
                         [&](const Candidate& candidate) { return candidate.name == name; });
        if (found == kCandidates.end()) throw UnknownCandidate{name};
        chosen[static_cast<size_t>(found - kCandidates.begin())] = true;
    }
    std::vector<int> indices;
    for (int i = 0; i < kCandidateCount; ++i)
        if (chosen[static_cast<size_t>(i)]) indices.push_back(i);
    return indices;
}

int CandidateCount() {
    return kCandidateCount;
}

std::string CandidateName(int index) {
    return std::string(kCandidates.at(static_cast<size_t>(index)).name);
}

}  // namespace ostrel
