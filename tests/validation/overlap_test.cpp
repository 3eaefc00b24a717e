// SPDX-License-Identifier: Apache-2.0
#include "validation/overlap_tests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/registry.h"
#include "platform/fault_trap.h"
#include "tests/support/recording_view.h"
#include "tests/validation/faulty_moves.h"

namespace ostrel {
namespace {

using test::callRecord;
using test::RecordingView;
using test::ShortLimits;

using OverlapFunction = bool (*)(MainView&, const ValidationLimits&);

// Runs six overlap tests against correct and faulty move routines and checks the verdict, the
// exact progress events and, for two byte tests, the number of calls. Info maps an Overlap to the
// function under test and its traits, from which FirstShift and ProgressEvents work out the
// expected events. Each test stores its routine in the global CurrentMoveFunction before the run,
// because the overlap functions take only a view and limits. The last tests leave a run by
// exception and check that the progress minimum still returns to 0.
enum class Overlap { ByteLeft, ByteRight, CardinalLeft, CardinalRight, BigCardinalLeft, BigCardinalRight };

// The flags drive the expectations: left selects which verdict of a Mover applies, cardinal adds a
// repaint after each shift, and big means a late first shift and a raised progress minimum.
struct OverlapTestInfo {
    const char* name;
    OverlapFunction run;
    bool left;
    bool cardinal;
    bool big;
    int32_t elements;
};

OverlapTestInfo Info(Overlap test) {
    const ValidationLimits limits = ShortLimits();
    switch (test) {
        case Overlap::ByteLeft:
            return {"ByteLeft", ValidateOverlappedByteLeft, true, false, false, limits.overlapByteElements};
        case Overlap::ByteRight:
            return {"ByteRight", ValidateOverlappedByteRight, false, false, false, limits.overlapByteElements};
        case Overlap::CardinalLeft:
            return {"CardinalLeft", ValidateOverlappedCardinalLeft, true, true, false,
                    limits.overlapCardinalLeftElements};
        case Overlap::CardinalRight:
            return {"CardinalRight", ValidateOverlappedCardinalRight, false, true, false,
                    limits.overlapCardinalRightElements};
        case Overlap::BigCardinalLeft:
            return {"BigCardinalLeft", ValidateBigOverlappedCardinalLeft, true, true, true,
                    limits.bigOverlapCardinalElements};
        case Overlap::BigCardinalRight:
            return {"BigCardinalRight", ValidateBigOverlappedCardinalRight, false, true, true,
                    limits.bigOverlapCardinalElements};
    }
    // Reached only for a value outside the enumeration; run is then null and must not be called.
    return {};
}

int32_t FirstShift(const OverlapTestInfo& test) {
    // Big tests cover only the last shifts up to half the array. With the default limits that is
    // 500,000 / 2 - 100 = 249,900 up to 250,000; the others start at 1.
    return test.big ? test.elements / 2 - ShortLimits().bigOverlapShiftSpan : 1;
}

// What the progress bar sees of a test that stops after lastShift: maximum N div 2,
// for the big tests the minimum, position 0, every shift (repainted for
// Cardinals) and for the big tests the minimum 0 again.
std::vector<std::string> ProgressEvents(const OverlapTestInfo& test, int32_t lastShift) {
    std::vector<std::string> events{"progress max: " + std::to_string(test.elements / 2)};
    if (test.big) events.push_back("progress min: " + std::to_string(FirstShift(test)));
    events.push_back("progress: 0");
    // The bound is inclusive, because a shift that fails still reports its position. A run that
    // stops at its first shift therefore has one position event.
    for (int32_t s = FirstShift(test); s <= lastShift; ++s) {
        events.push_back("progress: " + std::to_string(s));
        if (test.cardinal) events.emplace_back("repaint");
    }
    if (test.big) events.emplace_back("progress min: 0");
    return events;
}

// The two verdicts differ for one-way copiers. Copying forwards is right when data moves to a
// lower address, since each byte is read before it is overwritten; moving to a higher address
// needs the backward order.
struct Mover {
    const char* name;
    MoveFunction routine;
    bool passesLeft;
    bool passesRight;
};

const Mover kMovers[] = {
    {"RtlPas", Move_RTL_PAS_1, true, true},
    {"Qx", Move_QX_IA32_1, true, true},
    {"ForwardOnly", test::ForwardOnly, true, false},
    {"BackwardOnly", test::BackwardOnly, false, true},
    // Inside the array at the first call of every test: X[0] is there for i = 1 of
    // the left pattern, and the first call of every right shift ends below X[N].
    {"WritesOnePast", test::WritesOneBytePast, false, false},
    {"WritesBefore", test::WritesTheByteBefore, false, false},
};

class OverlapTest : public testing::TestWithParam<std::tuple<Overlap, Mover>> {};

TEST_P(OverlapTest, PassesOrStopsAtTheFirstShift) {
    const OverlapTestInfo test = Info(std::get<0>(GetParam()));
    const Mover& mover = std::get<1>(GetParam());
    const bool passes = test.left ? mover.passesLeft : mover.passesRight;
    CurrentMoveFunction = mover.routine;
    RecordingView view;
    // Has to be set before the run, or the events compared below are not recorded.
    view.recordEvents = true;

    EXPECT_EQ(test.run(view, ShortLimits()), passes);
    // A passing run ends at half the elements, rounded down; a failing one is expected to stop at
    // its very first shift.
    EXPECT_EQ(view.events, ProgressEvents(test, passes ? test.elements / 2 : FirstShift(test)));
    EXPECT_EQ(view.progressMin, 0);
    EXPECT_EQ(view.messageRounds, 0);
}

// Six tests with six movers give 36 cases, with names such as ByteLeft_ForwardOnly.
INSTANTIATE_TEST_SUITE_P(
    EveryTest, OverlapTest,
    testing::Combine(testing::Values(Overlap::ByteLeft, Overlap::ByteRight, Overlap::CardinalLeft, Overlap::CardinalRight,
                                     Overlap::BigCardinalLeft, Overlap::BigCardinalRight),
                     testing::ValuesIn(kMovers)),
    [](const auto& info) {
        return std::string(Info(std::get<0>(info.param)).name) + "_" + std::get<1>(info.param).name;
    });

TEST(OverlapTest, ForwardCopierFailsTheRightByteTestAtItsFirstRealOverlap) {
    // Shift 1: j = 2 only touches (count 1), j = 3 overlaps by one byte (count 2).
    CurrentMoveFunction = test::ForwardOnly;
    // The record is global and keeps the calls of earlier tests, so it is cleared just before the
    // run.
    callRecord.Reset();
    RecordingView view;
    EXPECT_FALSE(ValidateOverlappedByteRight(view));
    EXPECT_EQ(callRecord.calls, 2);
    EXPECT_EQ(callRecord.lastCount, 2);
    EXPECT_EQ(view.progressPosition, 1);
    // The default limits apply here: 255 elements / 2 = 127.
    EXPECT_EQ(view.progressMax, 127);
}

TEST(OverlapTest, BackwardCopierFailsTheLeftByteTestAtItsLongestOverlap) {
    // Shift 1, i = 1: 254 bytes from X[2] to X[1].
    CurrentMoveFunction = test::BackwardOnly;
    callRecord.Reset();
    RecordingView view;
    EXPECT_FALSE(ValidateOverlappedByteLeft(view));
    EXPECT_EQ(callRecord.calls, 1);
    // 255 elements less the shift of 1 leave 254 bytes. The longest move comes first, so a single
    // call is enough to fail.
    EXPECT_EQ(callRecord.lastCount, 254);
    EXPECT_EQ(view.progressPosition, 1);
}

// The big left test passes too, because a forward copy is correct when moving to the left. Only
// the big right test combines a count above the threshold with an overlap that needs the backward
// order.
TEST(OverlapTest, OnlyTheBigCardinalTestsSeeAForwardCopyOfBigCounts) {
    CurrentMoveFunction = test::ForwardForBigCounts;
    RecordingView view;
    for (OverlapFunction passing : {ValidateOverlappedByteLeft, ValidateOverlappedByteRight,
                                    ValidateOverlappedCardinalLeft, ValidateOverlappedCardinalRight,
                                    ValidateBigOverlappedCardinalLeft})
        EXPECT_TRUE(passing(view, ShortLimits()));
    // Recording starts only after the passing runs, so the events belong to the failing run alone.
    view.recordEvents = true;
    EXPECT_FALSE(ValidateBigOverlappedCardinalRight(view, ShortLimits()));
    const OverlapTestInfo big = Info(Overlap::BigCardinalRight);
    EXPECT_EQ(view.events, ProgressEvents(big, FirstShift(big)));
}

// A view whose repaint at one shift reports the window closed.
struct ClosedAtRepaint : RecordingView {
    void RepaintNow() override {
        RecordingView::RepaintNow();
        // Cardinal tests repaint once per shift, after setting the position, so the second repaint
        // falls in the second shift.
        if (repaints == 2) throw RunCancelled{};
    }
};

TEST(OverlapTest, AFaultLeavesThePositionWhereItWasAndTheMinimumAtZero) {
    CurrentMoveFunction = test::CrashesAlways;
    RecordingView view;
    EXPECT_THROW(ValidateBigOverlappedCardinalLeft(view, ShortLimits()), FaultError);
    EXPECT_EQ(view.progressMin, 0);
    // The crash comes in the first shift's moves, before its position is reported, so the bar
    // still shows its initial 0 and not FirstShift.
    EXPECT_EQ(view.progressPosition, 0);
    CurrentMoveFunction = Move_RTL_IA32_1;
    // A second run on the same view shows that the trapped fault does not spoil later runs.
    EXPECT_TRUE(ValidateBigOverlappedCardinalLeft(view, ShortLimits()));
}

TEST(OverlapTest, AClosedWindowLeavesTheMinimumAtZero) {
    CurrentMoveFunction = Move_RTL_IA32_1;
    for (OverlapFunction big : {ValidateBigOverlappedCardinalLeft, ValidateBigOverlappedCardinalRight}) {
        // Each run needs a fresh view, since the repaint count that triggers the exception has to
        // start from zero.
        ClosedAtRepaint view;
        EXPECT_THROW(big(view, ShortLimits()), RunCancelled);
        EXPECT_EQ(view.progressMin, 0);
        // Using the left test's shift for both is valid because the two big tests share their
        // element count and shift span.
        EXPECT_EQ(view.progressPosition, FirstShift(Info(Overlap::BigCardinalLeft)) + 1);
    }
}

}  // namespace
}  // namespace ostrel
