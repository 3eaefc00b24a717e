// SPDX-License-Identifier: Apache-2.0
#pragma once
// Workload runs as result entries of Google Benchmark's "benchmarks" array.
#include <vector>

#include "report/result_entry.h"
#include "report/run_data.h"

namespace ostrel::report {

// Per candidate and repetition: one entry per mix and level
// ("Move_KYR_SSE2_10/Workload/MemmoveGoogleA/L1": iterations the calls of the span,
// real_time ns per call, bytes_per_second, harness_ns_per_call, level_bytes) and one
// score per level (".../Workload/Score/L1": bytes_per_second the geometric mean, real_time
// that of the times per call); a failed run is one error entry per level score. The
// entries of one candidate are one family; bytes_per_second, harness_ns_per_call and the
// score are aggregated over the repetitions.
std::vector<ResultEntry> WorkloadEntries(const std::vector<WorkloadRun>& runs);

}  // namespace ostrel::report
