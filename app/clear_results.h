// SPDX-License-Identifier: Apache-2.0
#pragma once
#include "app/main_view.h"

namespace ostrel {

// Empties the four bar series, every result field and the chart title; leaves the
// report page, ErrorEdit's colour, the progress bar, the status bar and the best
// benchmark value alone.
void ClearResults(MainView& view);

}  // namespace ostrel
