// SPDX-License-Identifier: Apache-2.0
#pragma once
// A scaling run as a text table (one per level: rows the moves, columns the thread
// counts), as JSON in Google Benchmark's layout ("Move_X/Scaling/DRAM/threads:8") and as
// CSV, one row per move, level and thread count.
#include <string>
#include <vector>

#include "report/result_entry.h"
#include "report/run_data.h"
#include "scaling/scaling_report.h"

namespace ostrel::report {

std::string ScalingText(const scaling::ScalingReport& report);
// The figures as result entries, a family per move, each figure its own run name.
std::vector<ResultEntry> ScalingEntries(const scaling::ScalingReport& report);
std::string ScalingJson(const scaling::ScalingReport& report, const RunContext& context);
std::string ScalingCsv(const scaling::ScalingReport& report);

}  // namespace ostrel::report
