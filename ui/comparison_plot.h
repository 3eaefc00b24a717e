// SPDX-License-Identifier: Apache-2.0
#pragma once
// The comparison as a grouped bar chart in a PNG file, drawn by the window's chart
// on Qt's offscreen platform: a group per candidate, a bar per run.
#include <memory>
#include <string>

#include "report/comparison.h"

class QApplication;

namespace ostrel {

// A Qt application on the offscreen platform when none exists yet (null otherwise),
// for the comparison's pictures.
std::unique_ptr<QApplication> OffscreenApplication();

// Returns an error text, empty when the file was written.
std::string PlotComparisonPng(const Comparison& comparison, const std::string& path,
                              const PlotSize& size = {});

}  // namespace ostrel
