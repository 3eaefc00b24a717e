#include "report/run.h"

namespace ostrel {

RunResult* Run::ResultOf(const std::string& name) {
    const auto found = index_.find(name);
    if (found != index_.end()) return &results_[found->second];
    if (results_.size() == kMaxCandidates) return nullptr;
    index_.emplace(name, results_.size());
    results_.push_back({name, {}, false, {}});
    return &results_.back();
}

}  // namespace ostrel
