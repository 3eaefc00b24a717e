// SPDX-License-Identifier: Apache-2.0
#pragma once
// ostrel --compare FILE... [--baseline NAME] [--baseline-run K] [--sizes] [--csv FILE]
//                [--json FILE] [--plot FILE.png] [--plot-size WxH] [--fail-if-slower PCT]
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "report/comparison.h"
#include "report/size_comparison.h"

namespace ostrel {

// Draws the comparison into a PNG file; returns an error text, empty on success.
// Supplied by the window's part of the program, which has the chart.
using ComparisonPlotter = std::function<std::string(const Comparison&, const std::string& path,
                                                     const PlotSize& size)>;
// Draws the per-size figures, a panel per sub-benchmark, into a PNG file; as above.
using SizePlotter =
    std::function<std::string(const SizeComparison&, const std::string& path, const PlotSize& size)>;

// arguments: what follows "--compare". Prints the table on out, problems with the
// inputs on err. Exit code 0, 1 when no run could be read, an output could not be
// written or --fail-if-slower found a slower figure, 2 for a usage error.
int RunCompareCommand(const CommandLine& line, std::ostream& out, std::ostream& err,
                      const ComparisonPlotter& plot, const SizePlotter& plotSizes = {});
// The same from what follows "--compare".
int RunCompareCommand(const std::vector<std::string>& arguments, std::ostream& out,
                      std::ostream& err, const ComparisonPlotter& plot,
                      const SizePlotter& plotSizes = {});

}  // namespace ostrel
