// SPDX-License-Identifier: Apache-2.0
#include "cli/candidate_selection.h"

#include <algorithm>

#include "app/registry.h"
#include "cli/nearest_names.h"

namespace ostrel {

// Turns candidate names into registry indices and back. SelectCandidates sets a flag per registry
// entry and then reads the flags out in registry order, so a repeated name counts once and the
// order given is lost. The first unknown name throws UnknownCandidate, from which
// UnknownCandidateText builds the message with the nearest names.
std::vector<int> SelectCandidates(const std::vector<std::string>& names) {
    const std::vector<Candidate>& candidates = Candidates();
    // With no names each flag starts out true, which selects the whole registry.
    std::vector<bool> chosen(candidates.size(), names.empty());
    for (const std::string& name : names) {
        const auto found =
            std::find_if(candidates.begin(), candidates.end(),
                         [&](const Candidate& candidate) { return candidate.name == name; });
        if (found == candidates.end()) throw UnknownCandidate{name};
        chosen[static_cast<size_t>(found - candidates.begin())] = true;
    }
    std::vector<int> indices;
    for (size_t i = 0; i < chosen.size(); ++i)
        if (chosen[i]) indices.push_back(static_cast<int>(i));
    return indices;
}

std::string UnknownCandidateText(const UnknownCandidate& unknown) {
    std::vector<std::string> names;
    for (const Candidate& candidate : Candidates()) names.push_back(candidate.name);
    return "unknown candidate '" + unknown.name + "'" + DidYouMean(unknown.name, names) +
           " ('ostrel --list-candidates' lists them)";
}

std::string CandidateName(int index) {
    return Candidates().at(static_cast<size_t>(index)).name;
}

}  // namespace ostrel
