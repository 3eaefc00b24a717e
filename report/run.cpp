// SPDX-License-Identifier: Apache-2.0
#include "report/run.h"

namespace ostrel {

// Keeps a run's results in the order met, with a map from each name to its position in the vector.
// Positions stay valid when the vector grows, but a pointer returned here lasts only until another
// name is added. A full run still finds the names it has.
RunResult* Run::ResultOf(const std::string& name) {
    const auto found = index_.find(name);
    if (found != index_.end()) return &results_[found->second];
    if (results_.size() == kMaxCandidates) return nullptr;
    index_.emplace(name, results_.size());
    results_.push_back({name, {}, false, {}});
    return &results_.back();
}

const RunResult* Run::Find(const std::string& name) const {
    const auto found = index_.find(name);
    return found == index_.end() ? nullptr : &results_[found->second];
}

// The callback must leave the name alone, because the index is not updated.
void Run::ForEachResult(const std::function<void(RunResult&)>& change) {
    for (RunResult& result : results_) change(result);
}

bool Run::SetHeading(const std::string& processorClass, const std::string& clock,
                     const std::string& date) {
    bool whole = true;
    // Each text is judged by itself, so one that is too long does not cost the others.
    const auto bounded = [&](const std::string& text) {
        if (text.size() <= kMaxHeadingBytes) return text;
        whole = false;
        return std::string();
    };
    this->processorClass = bounded(processorClass);
    clockMhz = bounded(clock);
    this->date = bounded(date);
    return whole;
}

}  // namespace ostrel
