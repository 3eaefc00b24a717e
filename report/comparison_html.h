// SPDX-License-Identifier: Apache-2.0
#pragma once
// The report page of --compare: the runs, each figure's values and ratios with their
// intervals, or with --sizes the curves per sub-benchmark.
#include <string>
#include <vector>

#include "report/comparison.h"
#include "report/size_comparison.h"

namespace ostrel::report {

std::string ComparisonHtml(const std::vector<FigureComparison>& tables);
std::string SizeComparisonHtml(const SizeComparison& sizes);

}  // namespace ostrel::report
