// SPDX-License-Identifier: Apache-2.0
#include "validation/pooled_validation.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>

#include "app/registry.h"
#include "validation/battery_steps.h"
#include "validation/elapsed_time.h"
#include "validation/validation_run.h"

namespace ostrel {

namespace {

// The longest wait between two repaints: about one frame of the display.
constexpr std::chrono::milliseconds kDisplayPace{16};

}  // namespace

void ShowPooledValidation(MainView& view, ValidationPool& pool, size_t candidate) {
    view.SetErrorEditColour(kGreen);
    view.SetEditText(Control::ErrorEdit, "");
    view.RepaintNow();
    const auto start = std::chrono::steady_clock::now();
    const auto steps = BatterySteps();
    const int arraySizes = pool.Limits().arrayCopySize;
    view.SetProgressMin(0);
    view.SetProgressMax(arraySizes);

    size_t shown = 0;
    bool runTimeFinal = false;
    ValidationPool::CandidateState state;
    for (;;) {
        const uint64_t seen = pool.Changes();
        state = pool.State(candidate);
        const size_t reached = !state.done      ? static_cast<size_t>(state.step) + 1
                               : state.failure ? static_cast<size_t>(state.failure->position.step) + 1
                                               : steps.size();
        // Every status text in battery order, each on the screen.
        for (; shown < std::min(reached, steps.size()); ++shown) {
            if (steps[shown].status == nullptr) continue;
            view.SetStatusText(steps[shown].status);
            view.RepaintNow();
        }
        view.SetProgressPosition(static_cast<int>(state.arraySizesDone));
        // As in the sequential run, the array size and the run time change from the
        // array copy's step on (the previous values stay until then), and the time
        // stops when the last size is done.
        if (reached > static_cast<size_t>(ArrayCopyStep()) && !runTimeFinal) {
            view.SetEditText(Control::ArraySizeLabeledEdit, std::to_string(state.arraySizesDone));
            view.SetEditText(Control::RunTimeEdit,
                             ElapsedTimeText(std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::steady_clock::now() - start)));
            runTimeFinal = state.arraySizesDone == arraySizes;
        }
        if (state.done) break;
        view.RepaintNow();
        pool.WaitForChange(seen, kDisplayPace);
    }
    if (state.failure) {
        state.failure->effects.ApplyTo(view);
        throw std::runtime_error(state.failure->message);
    }
    view.SetStatusText("Finished");
}

void ValidateOnWorkers(MainView& view, const ValidationLimits& limits, int workers) {
    if (workers <= 1) return ValidateInWorker(view, limits);
    ValidationPool pool({CurrentMoveFunction}, limits, workers);
    ShowPooledValidation(view, pool, 0);
}

void ValidateAllOnWorkers(MainView& view, AppState& state, const ValidationLimits& limits, int workers,
                          const ValidationObserver& observe, const CandidateStart& starts) {
    if (workers <= 1) {
        ValidateAllButtonClick(
            view, state, [&](MainView& v) { ValidateInWorker(v, limits); }, observe, starts);
        return;
    }
    // The selector's items are the registry's candidates, in its order.
    std::vector<MoveFunction> moves;
    const int count = std::min(view.SelectorItemCount(), CandidateCount());
    for (int i = 0; i < count; ++i) moves.push_back(Candidates()[static_cast<size_t>(i)].routine);
    ValidationPool pool(moves, limits, workers);
    size_t next = 0;
    ValidateAllButtonClick(
        view, state, [&](MainView& v) { ShowPooledValidation(v, pool, next++); }, observe, starts);
}

}  // namespace ostrel
