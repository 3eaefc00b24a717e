// SPDX-License-Identifier: Apache-2.0
#pragma once
// The per-size figures of a comparison as a PNG file: a panel per sub-benchmark, MB/s
// against the size on a logarithmic axis, a line per candidate and run, one legend.
#include <string>

#include "report/size_comparison.h"

namespace ostrel {

inline constexpr PlotSize kDefaultSizePlot = {1600, 1000};

// Returns an error text, empty when the file was written.
std::string PlotSizesPng(const SizeComparison& sizes, const std::string& path,
                         const PlotSize& size = {});

}  // namespace ostrel
