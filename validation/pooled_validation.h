// SPDX-License-Identifier: Apache-2.0
#pragma once
// The window's Validate and Validate all on a pool of workers. The window is
// told what the sequential run would tell it, in the same order: the status
// texts of the steps, the failure's message and what it leaves on the screen;
// the progress bar counts the array copy's sizes done.
#include "app/app_state.h"
#include "app/main_view.h"
#include "validation/limits.h"
#include "validation/validate_all.h"
#include "validation/validation_pool.h"

namespace ostrel {

// Shows candidate's validation in pool on view until its verdict is known:
// ErrorEdit green and empty, the status texts of the battery's steps as they are
// reached, the array copy's sizes done and the time since the start. Leaves
// "Finished" when it passed; raises the earliest failure's message, with what
// the failing test left on ErrorEdit, the array size and the progress bar.
// The view's repaints pace the wait; RunCancelled from them passes through.
void ShowPooledValidation(MainView& view, ValidationPool& pool, size_t candidate);

// The Validate button's run of CurrentMoveFunction on `workers` workers; with
// one, the sequential run itself.
void ValidateOnWorkers(MainView& view, const ValidationLimits& limits, int workers);

// Validate all with every candidate's battery on one pool of `workers` workers
// (with one, the sequential Validate all); the lines, the log and what each
// candidate leaves on the window are the sequential ones.
void ValidateAllOnWorkers(MainView& view, AppState& state, const ValidationLimits& limits, int workers,
                          const ValidationObserver& observe = {}, const CandidateStart& starts = {});

}  // namespace ostrel
