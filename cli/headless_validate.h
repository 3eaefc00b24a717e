// SPDX-License-Identifier: Apache-2.0
#pragma once
// ostrel --validate: the validation battery of the chosen candidates in pieces on
// a pool of worker threads (validation/validation_pool.h).
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "cli/headless_options.h"
#include "cli/progress_line.h"
#include "validation/limits.h"
#include "validation/validate_all.h"

namespace ostrel {

// Told on the calling thread, in the order of indices, as soon as a candidate and
// all before it are done: its position in indices and its outcome.
using OutcomeInOrder = std::function<void(size_t position, const ValidationOutcome& outcome)>;

// Validates the candidates at indices with limits on a pool of jobs workers (at
// least 1). progress, when given, shows what runs.
void ValidateInParallel(const std::vector<int>& indices, int jobs, const ValidationLimits& limits,
                        const OutcomeInOrder& inOrder, ProgressLine* progress = nullptr);

// Prints on out, in registry order, the report line of every candidate as Validate
// all makes it, under a failing one its message indented by two blanks; appends the
// validation log block; writes the data files. Returns 0 when every candidate
// passed, 1 when one failed or a file could not be written.
int ValidateCommand(const HeadlessOptions& options, AppState& state, std::ostream& out,
                    std::ostream& err, ProgressLine& progress,
                    const ValidationLimits& limits = {});

}  // namespace ostrel
