// SPDX-License-Identifier: Apache-2.0
#pragma once
// A placement study as a PNG: a panel per candidate and size, MB/s against the
// destination's offset past the source modulo a page, a line per direction.
#include <string>

#include "placement/placement_run.h"

class QCustomPlot;

namespace ostrel {

// Draws the panels and their legend into plot (an application object must exist);
// returns the picture's height for the panels drawn.
int DrawPlacementPlot(QCustomPlot& plot, const placement::PlacementReport& report);

// Returns an error text, empty when the file was written.
std::string PlotPlacementPng(const placement::PlacementReport& report, const std::string& path);

}  // namespace ostrel
