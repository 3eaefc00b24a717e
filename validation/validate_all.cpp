// SPDX-License-Identifier: Apache-2.0
#include "validation/validate_all.h"

#include <chrono>
#include <exception>

#include "app/clear_results.h"
#include "app/registry.h"
#include "app/run_log.h"
#include "validation/validation_run.h"

namespace ostrel {

// Runs a validation for each selector item and records how it went. ValidateAllButtonClick selects
// an item on the view and as the current move function, has ValidateCandidate turn the
// validation's return or exception into an outcome, and adds a report line. After the last item
// the collected lines go to the log in one block.
ValidationOutcome ValidateCandidate(MainView& view, const CandidateValidation& validate) {
    ValidationOutcome outcome;
    const auto start = std::chrono::steady_clock::now();
    try {
        validate(view);
        outcome.passed = true;
    } catch (const RunCancelled&) {
        // This handler must come before the others: the catch-all below would otherwise turn a
        // cancelled run into a failed candidate, and the loop would go on.
        throw;
    } catch (const std::exception& error) {
        outcome.message = error.what();
    } catch (...) {
        outcome.message = "Unknown exception";
    }
    outcome.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return outcome;
}

std::string ValidationReportLine(const std::string& name, bool passed) {
    return name + "\t" + (passed ? "Passed" : "Failed");
}

void ValidateAllButtonClick(MainView& view, AppState& state, const CandidateValidation& validate,
                            const ValidationObserver& observe, const CandidateStart& starts) {
    view.SetButtonCaption(Control::ValidateAllButton, "Running");
    view.ShowPage(Control::ReportTabSheet);
    view.RepaintNow();
    for (int i = 0; i < view.SelectorItemCount(); ++i) {
        view.SelectSelectorItem(i);
        ClearResults(view);
        SelectMoveFunction(i);
        if (starts) starts(i);
        view.RepaintNow();
        const ValidationOutcome outcome = ValidateCandidate(view, validate);
        const std::string name = view.SelectorText();
        view.AddReportLine(ValidationReportLine(name, outcome.passed));
        if (observe) observe(name, outcome);
    }
    // The caption goes back before the log is written, so an error while writing does not leave
    // the button on "Running".
    view.SetButtonCaption(Control::ValidateAllButton, "Validate All");
    AppendValidationLog(view, state);
}

void ValidateAllButtonClick(MainView& view, AppState& state) {
    // Each validation gets its own process, so a crash there comes back as an exception and costs
    // one "Failed" line.
    ValidateAllButtonClick(view, state, [](MainView& v) { ValidateInWorker(v); });
}

void AppendValidationLog(const MainView& view, AppState& state) {
    AppendLogBlock(state.ValidationFileName, "validation", state.Environment, view, state.LogLines);
}

}  // namespace ostrel
