// SPDX-License-Identifier: Apache-2.0
#pragma once
// The report page of a --bench or --workloads run (and of the validation it holds).
#include <string>

#include "report/run_data.h"

namespace ostrel::report {

// Per-size curves of sub-benchmarks 1 to 4 and the sums for benchmarks; workload bars
// per level (a group per mix, a bar per candidate) and the scores; the data as tables.
std::string RunHtml(const RunData& data);

}  // namespace ostrel::report
