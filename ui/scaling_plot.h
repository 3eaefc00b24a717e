// SPDX-License-Identifier: Apache-2.0
#pragma once
// The scaling figures as a PNG: one panel per level, GB/s against the thread count, a
// line per candidate beside the machine's copy limit and its read and write kernels.
#include <string>

#include "scaling/scaling_report.h"

class QCustomPlot;

namespace ostrel {

// Draws the panels and their legend into plot (an application object must exist).
void DrawScalingPlot(QCustomPlot& plot, const scaling::ScalingReport& report);

// Returns an error text, empty when the file was written.
std::string PlotScalingPng(const scaling::ScalingReport& report, const std::string& path);

}  // namespace ostrel
