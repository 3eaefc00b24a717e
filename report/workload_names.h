// SPDX-License-Identifier: Apache-2.0
#pragma once
// The names of the workload entries, shared by their writers and their reader.
#include <string>
#include <string_view>

namespace ostrel::report {

inline constexpr std::string_view kWorkloadPart = "/Workload/";
inline constexpr std::string_view kWorkloadScore = "Score";

// "Move_KYR_SSE2_10/Workload/MemmoveGoogleA/L1"
std::string WorkloadName(const std::string& candidate, const std::string& mix,
                         const std::string& level);
// "Move_KYR_SSE2_10/Workload/Score/L1"
std::string WorkloadScoreName(const std::string& candidate, const std::string& level);

struct WorkloadNameParts {
    std::string candidate, mix, level;  // mix "Score" for a score entry
};
// The parts of a workload entry's name; false for other names.
bool SplitWorkloadName(std::string_view name, WorkloadNameParts& parts);

}  // namespace ostrel::report
