// SPDX-License-Identifier: Apache-2.0
#pragma once
// The battery cut into pieces that run apart, on any thread, each on its own
// buffers: the sizes of the array copy in ranges, the long tests in parts. A
// failure keeps its place in battery order, so the earliest one found is the
// one a sequential run would have stopped at.
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/main_view.h"
#include "validation/array_copy_test.h"
#include "validation/limits.h"

namespace ostrel {

// A place in battery order: a step of BatterySteps and the first unit of one of its parts.
struct BatteryPosition {
    int step = 0;
    int32_t unit = 0;
    friend auto operator<=>(const BatteryPosition&, const BatteryPosition&) = default;
};

struct PieceSegment {
    int step;
    CountRange part;
};

struct BatteryPiece {
    // Run in this order on the same buffers.
    std::vector<PieceSegment> segments;
    int64_t arraySizes = 0;  // sizes of the array copy among them
    bool usesRunBuffers = false;

    BatteryPosition First() const { return {segments.front().step, segments.front().part.first}; }
};

// Every piece of the battery, ordered by their first segment.
std::vector<BatteryPiece> BatteryPieces(const ValidationLimits& limits);

// What a failed piece left on its view, to be shown as the sequential run
// would have left it: ErrorEdit, the array size and the progress bar.
struct ViewEffects {
    std::optional<Rgb> errorColour;
    std::optional<std::string> errorText;
    std::optional<std::string> arraySizeText;
    std::optional<int> progressMin;
    std::optional<int> progressMax;
    std::optional<int> progressPosition;

    void ApplyTo(MainView& view) const;
};

struct PieceFailure {
    BatteryPosition position;  // of the part that failed
    std::string message;       // the message the sequential run raises
    ViewEffects effects;
};

// Leaves a piece that was asked to stop. Not a std::exception: no catch-all of a
// test turns it into a failure.
struct PieceStopped {};

// Runs piece on the calling thread's CurrentMoveFunction: nothing when the candidate
// passed it, else the failure. shouldStop is asked at the tests' repaint points (a
// size of the array copy, a shift, a size of Validate21); when it says yes, the
// piece ends with PieceStopped.
std::optional<PieceFailure> RunPiece(const BatteryPiece& piece, RunBuffers& buffers,
                                     const ValidationLimits& limits,
                                     const std::function<bool()>& shouldStop);

}  // namespace ostrel
