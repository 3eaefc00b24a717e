// SPDX-License-Identifier: Apache-2.0
#include "report/workload_names.h"

namespace ostrel::report {

// Composes the names of workload entries and takes them apart again; both directions build on the
// same constants, so a change to the format must suit both.
std::string WorkloadName(const std::string& candidate, const std::string& mix,
                         const std::string& level) {
    return candidate + std::string(kWorkloadPart) + mix + "/" + level;
}

std::string WorkloadScoreName(const std::string& candidate, const std::string& level) {
    return WorkloadName(candidate, std::string(kWorkloadScore), level);
}

bool SplitWorkloadName(std::string_view name, WorkloadNameParts& parts) {
    // The last occurrence counts, so a candidate's own name may contain the separator.
    const size_t part = name.rfind(kWorkloadPart);
    if (part == std::string_view::npos || part == 0) return false;
    const std::string_view rest = name.substr(part + kWorkloadPart.size());
    const size_t slash = rest.find('/');
    // Exactly one slash with text on both sides: "Score/L1" splits into "Score" and "L1".
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == rest.size() ||
        rest.find('/', slash + 1) != std::string_view::npos)
        return false;
    // Written only on success; a false result leaves parts untouched.
    parts = {std::string(name.substr(0, part)), std::string(rest.substr(0, slash)),
             std::string(rest.substr(slash + 1))};
    return true;
}

}  // namespace ostrel::report
