#pragma once
// The comparison as a grouped bar chart in a PNG file, drawn by the window's chart
// on Qt's offscreen platform: a group per candidate, a bar per run.
#include <string>

#include "report/comparison.h"

namespace ostrel {

// Returns an error text, empty when the file was written.
std::string PlotComparisonPng(const Comparison& comparison, const std::string& path);

}  // namespace ostrel
