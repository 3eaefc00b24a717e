// SPDX-License-Identifier: Apache-2.0
#pragma once
// The report page of a --scaling run.
#include <string>

#include "report/run_data.h"
#include "scaling/scaling_report.h"

namespace ostrel::report {

// Per level GB/s against the threads, a line per candidate beside the machine's copy
// limit and the two kernels (dashed); the figures as tables.
std::string ScalingHtml(const scaling::ScalingReport& report, const RunContext& context);

}  // namespace ostrel::report
