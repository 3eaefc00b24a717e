#include "validation/validate_all.h"

#include "app/clear_results.h"
#include "app/registry.h"
#include "app/run_log.h"
#include "validation/validation_run.h"

namespace ostrel {

void ValidateAllButtonClick(MainView& view, AppState& state, const CandidateValidation& validate) {
    view.SetButtonCaption(Control::ValidateAllButton, "Running");
    view.ShowPage(Control::ReportTabSheet);
    view.RepaintNow();
    for (int i = 0; i < view.SelectorItemCount(); ++i) {
        view.SelectSelectorItem(i);
        ClearResults(view);
        SelectMoveFunction(i);
        view.RepaintNow();
        const char* outcome = "Passed";
        try {
            validate(view);
        } catch (const RunCancelled&) {
            throw;
        } catch (...) {
            outcome = "Failed";
        }
        view.AddReportLine(view.SelectorText() + "\t" + outcome);
    }
    view.SetButtonCaption(Control::ValidateAllButton, "Validate All");
    AppendLogBlock(state.ValidationFileName, "validation", state.Environment, view, state.LogLines);
}

void ValidateAllButtonClick(MainView& view, AppState& state) {
    ValidateAllButtonClick(view, state, [](MainView& v) { ValidateButtonClick(v); });
}

}  // namespace ostrel
