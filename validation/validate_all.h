#pragma once
#include <functional>

#include "app/app_state.h"
#include "app/main_view.h"

namespace ostrel {

// One candidate's validation as Validate all runs it, on CurrentMoveFunction:
// returns when the candidate passed, raises when it failed.
using CandidateValidation = std::function<void(MainView&)>;

// Validate all: selects every selector item in turn, validates it and adds a
// report line of its name, a tab and "Passed" or "Failed"; then appends the
// dated block to the validation log. A candidate's failure, whatever it is, only
// makes its line "Failed"; RunCancelled and a failure to write the log leave the
// function (the old log file stays as it was).
void ValidateAllButtonClick(MainView& view, AppState& state, const CandidateValidation& validate);

// The same with the full battery of the Validate button.
void ValidateAllButtonClick(MainView& view, AppState& state);

}  // namespace ostrel
