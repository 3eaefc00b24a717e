// SPDX-License-Identifier: Apache-2.0
#pragma once
#include <functional>
#include <string>

#include "app/app_state.h"
#include "app/main_view.h"

namespace ostrel {

// One candidate's validation as Validate all runs it, on CurrentMoveFunction:
// returns when the candidate passed, raises when it failed.
using CandidateValidation = std::function<void(MainView&)>;

// What one candidate's validation came to.
struct ValidationOutcome {
    bool passed = false;
    std::string message;  // the failure's text; empty when it passed
    double seconds = 0;   // wall time of the validation
};

// Runs validate on view and catches every failure of the candidate; RunCancelled
// passes through.
ValidationOutcome ValidateCandidate(MainView& view, const CandidateValidation& validate);

// The report line of a validated candidate: its name, a tab, "Passed" or "Failed".
std::string ValidationReportLine(const std::string& name, bool passed);

// Validate all: selects every selector item in turn, validates it and adds a
// report line of its name, a tab and "Passed" or "Failed"; then appends the
// dated block to the validation log. A candidate's failure, whatever it is, only
// makes its line "Failed"; RunCancelled and a failure to write the log leave the
// function (the old log file stays as it was). observe, when given, hears of every
// candidate's outcome, named by the selector's text.
// starts, when given, is told each candidate's selector index before its validation.
using ValidationObserver = std::function<void(const std::string& name, const ValidationOutcome&)>;
using CandidateStart = std::function<void(int index)>;
void ValidateAllButtonClick(MainView& view, AppState& state, const CandidateValidation& validate,
                            const ValidationObserver& observe = {},
                            const CandidateStart& starts = {});

// The same with the full battery of the Validate button.
void ValidateAllButtonClick(MainView& view, AppState& state);

// Appends the dated block of report lines to the validation log, as Validate all does.
void AppendValidationLog(const MainView& view, AppState& state);

}  // namespace ostrel
