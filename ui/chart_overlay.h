// SPDX-License-Identifier: Apache-2.0
#pragma once
// The runs of other candidates as lines over the chart's bars: for each candidate
// benchmarked since start-up but the selected one, its latest complete run, a line per
// sub-benchmark 1 to 4 in that sub-benchmark's bar colour, a dash pattern per candidate.
#include <string>
#include <vector>

#include "report/run_data.h"
#include "ui/bar_chart.h"

namespace ostrel {

std::vector<BarChart::Line> OverlayLines(const report::RunData& data, const std::string& selected);

}  // namespace ostrel
