// SPDX-License-Identifier: Apache-2.0
#pragma once
// The validation battery as a list of steps in battery order: what the window
// shows for each, how its failure reads, and how its work splits into parts that
// can run apart. The sequential run and the pooled run both go through it.
#include <chrono>
#include <span>
#include <vector>

#include "app/main_view.h"
#include "validation/array_copy_test.h"
#include "validation/limits.h"

namespace ostrel {

// What a step runs with: the view its test drives, the run's two buffers.
struct BatteryContext {
    MainView& view;
    RunBuffers& buffers;
    const ValidationLimits& limits;
    std::chrono::steady_clock::time_point runStart;
};

struct BatteryStep {
    const char* status;       // the status text when the step starts; null keeps the one before
    bool repaintAfterStatus;  // the window is repainted right after the status text
    const char* failure;      // raised when run returns false
    bool redOnFailure;        // ErrorEdit turns red with that failure
    bool usesRunBuffers;      // runs on the run's source and destination buffers
    bool arrayCopy;           // its units are the array copy's sizes
    // The step's units (counts, shifts, sizes), first to last.
    CountRange (*units)(const ValidationLimits&);
    // The units in parts that may run apart, ascending, together all of units.
    std::vector<CountRange> (*parts)(const ValidationLimits&);
    // Runs the part; false when the candidate failed the test. Raises for
    // failures with their own message (guard, fault, a wrong byte of the array copy).
    bool (*run)(BatteryContext&, CountRange part);
};

// Runs part of step; raises the step's failure (with ErrorEdit red where the step
// says) when the candidate failed it, and passes the test's own exceptions on.
void RunBatteryStep(BatteryContext& context, const BatteryStep& step, CountRange part);

// Every step, in battery order.
std::span<const BatteryStep> BatterySteps();

// The trivial calls and the array copy, by place in BatterySteps: the trivial
// calls leave the run's buffers to the array copy.
int TrivialCasesStep();
int ArrayCopyStep();

// Sizes 1 to arrayCopySize in `pieces` ranges of about equal work (a size costs
// a fixed part for the check of the rest of the destination, plus its length).
std::vector<CountRange> ArrayCopyParts(const ValidationLimits& limits);

}  // namespace ostrel
