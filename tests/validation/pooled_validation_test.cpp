// SPDX-License-Identifier: Apache-2.0
// The battery in pieces on a pool of workers: the pieces cover it, the window is
// told what the sequential run tells it, and a stop ends the run at once.
#include "validation/pooled_validation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/registry.h"
#include "platform/text_file.h"
#include "tests/support/recording_view.h"
#include "tests/validation/faulty_moves.h"
#include "validation/battery_steps.h"
#include "validation/validation_run.h"

namespace ostrel {
namespace {

using test::RecordingView;
using test::ShortLimits;

std::vector<std::string> StatusEvents(const RecordingView& view) {
    std::vector<std::string> found;
    std::copy_if(view.events.begin(), view.events.end(), std::back_inserter(found),
                 [](const std::string& event) { return event.rfind("status", 0) == 0; });
    return found;
}

TEST(BatteryPieces, TheRealBatteryIsCoveredOnceInBatteryOrder) {
    const ValidationLimits limits;
    const auto steps = BatterySteps();
    std::vector<std::vector<CountRange>> parts(steps.size());
    for (const BatteryPiece& piece : BatteryPieces(limits))
        for (const PieceSegment& segment : piece.segments) parts[static_cast<size_t>(segment.step)].push_back(segment.part);
    for (size_t step = 0; step < steps.size(); ++step) {
        ASSERT_FALSE(parts[step].empty()) << step;
        std::sort(parts[step].begin(), parts[step].end(), [](CountRange a, CountRange b) { return a.first < b.first; });
        const CountRange units = steps[step].units(limits);
        EXPECT_EQ(parts[step].front().first, units.first) << step;
        EXPECT_EQ(parts[step].back().last, units.last) << step;
        for (size_t i = 1; i < parts[step].size(); ++i)
            EXPECT_EQ(parts[step][i].first, parts[step][i - 1].last + 1) << step;
    }
    EXPECT_EQ(parts[static_cast<size_t>(ArrayCopyStep())].size(), 512u);
    EXPECT_EQ(parts[4].size(), 11u * 16);  // Validate21, a count and source offset each
    // The big overlap tests' 10,201 calls each over 500,000 elements, in parts.
    EXPECT_GT(parts[10].size(), 20u);
    EXPECT_GT(parts[11].size(), 20u);

    // The array copy's first range goes on after the trivial calls, on their buffers.
    const std::vector<BatteryPiece> pieces = BatteryPieces(limits);
    const auto trivial = std::find_if(pieces.begin(), pieces.end(), [](const BatteryPiece& piece) {
        return piece.First().step == TrivialCasesStep();
    });
    ASSERT_NE(trivial, pieces.end());
    ASSERT_EQ(trivial->segments.size(), 2u);
    EXPECT_EQ(trivial->segments[1].step, ArrayCopyStep());
    EXPECT_EQ(trivial->segments[1].part.first, 1);
    EXPECT_TRUE(std::is_sorted(pieces.begin(), pieces.end(),
                               [](const BatteryPiece& a, const BatteryPiece& b) { return a.First() < b.First(); }));
}

TEST(PooledValidation, APassingCandidateShowsTheSequentialTextsAndEndState) {
    RecordingView sequential;
    sequential.recordEvents = true;
    CurrentMoveFunction = Move_RTL_PAS_1;
    ValidateButtonClick(sequential, ShortLimits());

    for (const int workers : {1, 4}) {
        RecordingView view;
        view.recordEvents = true;
        ValidationPool pool({Move_RTL_PAS_1}, ShortLimits(), workers);
        ShowPooledValidation(view, pool, 0);
        EXPECT_EQ(StatusEvents(view), StatusEvents(sequential));
        for (const Control edit : {Control::ErrorEdit, Control::ArraySizeLabeledEdit})
            EXPECT_EQ(view.EditText(edit), sequential.EditText(edit));
        EXPECT_EQ(view.errorColour, kGreen);
        EXPECT_NE(view.EditText(Control::RunTimeEdit), "");
        EXPECT_EQ(view.progressMin, 0);
        EXPECT_EQ(view.progressMax, sequential.progressMax);
        EXPECT_EQ(view.progressPosition, sequential.progressPosition);
        // Only repaints: the window system's messages, never other input.
        EXPECT_EQ(view.messageRounds, 0);
    }
}

// The previous run's time and size stay until the array copy starts, with one worker
// and with many, as in the sequential run.
TEST(PooledValidation, RunTimeAndArraySizeChangeFromTheArrayCopyOn) {
    const auto firstChange = [](const RecordingView& view, Control edit) {
        const std::string prefix = "text " + std::to_string(static_cast<int>(edit)) + ":";
        return std::find_if(view.events.begin(), view.events.end(),
                            [&](const std::string& event) { return event.rfind(prefix, 0) == 0; }) -
               view.events.begin();
    };
    const auto arrayCopyStart = [](const RecordingView& view) {
        return std::find(view.events.begin(), view.events.end(), "status: Validating Array copy") -
               view.events.begin();
    };
    CurrentMoveFunction = Move_RTL_PAS_1;
    RecordingView sequential;
    sequential.recordEvents = true;
    ValidateButtonClick(sequential, ShortLimits());
    for (const int workers : {0, 1, 4}) {
        RecordingView pooled;
        pooled.recordEvents = true;
        if (workers > 0) {
            ValidationPool pool({Move_RTL_PAS_1}, ShortLimits(), workers);
            ShowPooledValidation(pooled, pool, 0);
        }
        const RecordingView& view = workers > 0 ? pooled : sequential;
        const auto started = arrayCopyStart(view);
        ASSERT_LT(started, static_cast<long>(view.events.size())) << workers;
        for (const Control edit : {Control::RunTimeEdit, Control::ArraySizeLabeledEdit})
            EXPECT_GT(firstChange(view, edit), started) << workers;
        EXPECT_EQ(view.EditText(Control::ArraySizeLabeledEdit), std::to_string(ShortLimits().arrayCopySize))
            << workers;
        EXPECT_EQ(view.EditText(Control::RunTimeEdit).size(), 8u) << workers;  // hh:mm:ss
    }
}

TEST(PooledValidation, ValidateAllGivesTheSequentialLinesAndLog) {
    const auto validateAll = [](int workers) {
        RecordingView view;
        AppState state;
        state.ValidationFileName = (std::filesystem::temp_directory_path() /
                                    ("ostrel_pooled_all_" + std::to_string(getpid())))
                                       .string();
        std::vector<std::string> messages;
        ValidateAllOnWorkers(view, state, ShortLimits(), workers,
                             [&](const std::string&, const ValidationOutcome& o) { messages.push_back(o.message); });
        std::vector<std::string> log = LoadLines(state.ValidationFileName);
        std::filesystem::remove(state.ValidationFileName);
        log.erase(log.begin());  // its date and time
        EXPECT_EQ(view.SelectorText(), Candidates().back().name);
        EXPECT_EQ(CurrentMoveFunction, Candidates().back().routine);
        return std::make_tuple(view.report, messages, log);
    };
    const auto sequential = validateAll(1);
    EXPECT_EQ(std::get<0>(sequential).size(), static_cast<size_t>(CandidateCount()));
    EXPECT_EQ(validateAll(5), sequential);
}

// A piece that would run for minutes: the whole real array copy of the slowest candidate.
ValidationLimits OneLongPiece() {
    ValidationLimits limits = ShortLimits();
    limits.arrayCopySize = 1'100'000;
    limits.arrayCopyPieces = 1;
    return limits;
}

TEST(PooledValidation, AStopEndsRunningPiecesAndStartsNoOther) {
    const ValidationLimits limits = OneLongPiece();
    const uint64_t pieces = BatteryPieces(limits).size();
    // One candidate more than workers take at once: its pieces wait behind the long one.
    auto pool = std::make_unique<ValidationPool>(std::vector<MoveFunction>{Move_RTL_PAS_1, Move_RTL_PAS_1},
                                                 limits, 2);
    // The bounds of a minute stand for "never" against steps of milliseconds, which a busy
    // machine makes some times slower, not thousands.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (pool->PiecesStarted() < pieces && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GE(pool->PiecesStarted(), pieces);
    ASSERT_FALSE(pool->State(0).done);

    pool->Stop();
    const uint64_t startedAtTheStop = pool->PiecesStarted();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(pool->PiecesStarted(), startedAtTheStop);
    const auto stopped = std::chrono::steady_clock::now();
    pool.reset();
    // The long piece alone runs for minutes; stopped, it ends at its next size.
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(60));
}

TEST(PooledValidation, AnEarlyFailureEndsTheLaterPiecesOfItsCandidate) {
    ValidationPool pool({test::FailsEarlyAndLate}, OneLongPiece(), 3);
    RecordingView view;
    EXPECT_THROW(ShowPooledValidation(view, pool, 0), std::runtime_error);
    EXPECT_EQ(view.status, "Validate17 Running");
    // The verdict did not wait for the long array copy (minutes for this move), nor did it run to its end.
    EXPECT_EQ(pool.State(0).arraySizesDone, 0);
}

}  // namespace
}  // namespace ostrel
