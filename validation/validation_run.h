// SPDX-License-Identifier: Apache-2.0
#pragma once
#include "app/main_view.h"
#include "validation/limits.h"

namespace ostrel {

// The validation run of the Validate button on CurrentMoveFunction: Validate17 to
// Validate21, the trivial calls, the six overlap tests, the array copy and the
// page-edge tests, in that order. Leaves "Finished" in the status bar when every test passed; the
// first failure raises an exception naming the test (a fault inside the
// candidate included) and ends the run. Repaints the window at fixed points but
// never lets it handle other messages.
void ValidateButtonClick(MainView& view, const ValidationLimits& limits = {});

// The same run in a worker process of its own: what it does to its view reaches view;
// its failure, or the way its process ended, raises with the message.
void ValidateInWorker(MainView& view, const ValidationLimits& limits = {});

}  // namespace ostrel
