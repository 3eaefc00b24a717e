// SPDX-License-Identifier: Apache-2.0
#include "validation/validation_run.h"

#include <chrono>

#include "app/candidate_worker.h"
#include "validation/battery_steps.h"

namespace ostrel {

// Runs the whole battery in the calling process, step by step on one shared set of buffers,
// showing a step's status text, where it has one, before the step runs. ValidateInWorker wraps
// that run in a separate process.
void ValidateButtonClick(MainView& view, const ValidationLimits& limits) {
    view.SetErrorEditColour(kGreen);
    view.SetEditText(Control::ErrorEdit, "");
    view.RepaintNow();
    RunBuffers buffers;
    BatteryContext context{view, buffers, limits, std::chrono::steady_clock::now()};
    for (const BatteryStep& step : BatterySteps()) {
        if (step.status != nullptr) {
            view.SetStatusText(step.status);
            if (step.repaintAfterStatus) view.RepaintNow();
        }
        RunBatteryStep(context, step, step.units(limits));
    }
    // Reached only when no step raised; a failed run keeps the last status text shown.
    view.SetStatusText("Finished");
}

void ValidateInWorker(MainView& view, const ValidationLimits& limits) {
    RunInWorker(
        view, [&](MainView& workerView, WorkerLink&) { ValidateButtonClick(workerView, limits); }, {},
        AnswerLimit(limits.callTimeLimit));
}

}  // namespace ostrel
