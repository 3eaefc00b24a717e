// SPDX-License-Identifier: Apache-2.0
#include "validation/validation_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/composed_move.h"
#include "app/guarded_move.h"
#include "app/registry.h"
#include "tests/support/recording_view.h"
#include "tests/validation/faulty_moves.h"
#include "validation/page_edge_tests.h"
#include "validation/pooled_validation.h"

namespace ostrel {
namespace {

using test::callRecord;
using test::kArrayCopyOnlyCount;
using test::RecordingView;
using test::ShortLimits;

// Runs the validation battery on correct and on deliberately faulty moves, and checks the message
// it ends with and what the view shows at that point. The fixture's Run installs a candidate,
// drives either the sequential run or a worker pool under the short limits, and turns an exception
// into its message. The kFailures table feeds one parameterised test with 0, 1 and 6 workers, so
// both ways of running must end alike. The event helpers build and filter the strings that the
// recording view collects, from which the order of the steps is checked.
std::string Event(const char* kind, Control control, const std::string& value = "") {
    return std::string(kind) + " " + std::to_string(static_cast<int>(control)) +
           (value.empty() ? "" : ": " + value);
}

// Searching backwards from position 0 can match only at the very start, so an event that merely
// contains the prefix further on is left out. The order of the events is kept.
std::vector<std::string> EventsStartingWith(const std::vector<std::string>& events, const std::string& prefix) {
    std::vector<std::string> found;
    std::copy_if(events.begin(), events.end(), std::back_inserter(found),
                 [&](const std::string& event) { return event.rfind(prefix, 0) == 0; });
    return found;
}

// A view as an earlier failed run left it.
class ValidationRunTest : public testing::Test {
protected:
    ValidationRunTest() {
        // None of these three values is what a passing run leaves, so a test that finds green, an
        // empty edit or Finished knows that the run itself set it.
        view.SetErrorEditColour(kRed);
        view.SetEditText(Control::ErrorEdit, "::1;2<>3");
        view.SetStatusText("Validating Array copy");
    }

    // The message of the exception that ended the run, "" when it passed. With
    // workers, the run on a pool of that many.
    std::string Run(MoveFunction candidate, int workers = 0) {
        // ValidateButtonClick gets no candidate as an argument; it validates the one in this
        // global. The pool is given its candidate directly.
        CurrentMoveFunction = candidate;
        try {
            if (workers == 0) {
                ValidateButtonClick(view, ShortLimits());
            } else {
                // The pool holds this one candidate, hence index 0 in the next line. It is
                // destroyed when the block ends, also when the validation throws, so no pool lasts
                // into the next run.
                ValidationPool pool({candidate}, ShortLimits(), workers);
                ShowPooledValidation(view, pool, 0);
            }
        } catch (const std::exception& e) {
            // The message is copied into the returned string before the exception object goes
            // away.
            return e.what();
        }
        return "";
    }

    RecordingView view;
};

TEST_F(ValidationRunTest, CorrectCandidateFinishesWithTheFinalShape) {
    view.recordEvents = true;
    EXPECT_EQ(Run(Move_RTL_PAS_1), "");
    const ValidationLimits limits = ShortLimits();
    const std::string size = std::to_string(limits.arrayCopySize);
    EXPECT_EQ(view.status, "Finished");
    EXPECT_EQ(view.errorColour, kGreen);
    EXPECT_EQ(view.EditText(Control::ErrorEdit), "");
    EXPECT_EQ(view.EditText(Control::ArraySizeLabeledEdit), size);
    // The time depends on the machine, so only its presence is checked.
    EXPECT_NE(view.EditText(Control::RunTimeEdit), "");
    EXPECT_EQ(view.progressMax, limits.arrayCopySize);
    // The page-edge tests come after the array copy and leave the bar where the copy ended, at its
    // largest size.
    EXPECT_EQ(view.progressPosition, limits.arrayCopySize);
    EXPECT_EQ(view.progressMin, 0);

    // The run starts with a green, empty ErrorEdit on screen.
    ASSERT_GE(view.events.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(view.events.begin(), view.events.begin() + 5),
              (std::vector<std::string>{Event("colour", Control::ErrorEdit, "0,128,0"),
                                        Event("text", Control::ErrorEdit), "repaint",
                                        "status: Validate17 Running", "repaint"}));
    // The whole list is compared, so a test that is left out, repeated or run in another order
    // fails here.
    EXPECT_EQ(EventsStartingWith(view.events, "status"),
              (std::vector<std::string>{
                  "status: Validate17 Running", "status: Validate18 Running", "status: Validate19 Running",
                  "status: Validate20 Running", "status: Validate21 Running",
                  "status: Validating overlapped Byte case left", "status: Validating overlapped Byte case rigth",
                  "status: Validating overlapped Cardinal case left",
                  "status: Validating overlapped Cardinal case rigth",
                  "status: Validating big overlapped Cardinal case left",
                  "status: Validating big overlapped Cardinal case rigth", "status: Validating Array copy",
                  "status: Validating page edges", "status: Finished"}));
    // Repaints: the start, each of Validate17 to 21, each size of Validate21, every
    // shift of the Cardinal tests, every array size and every page-edge count; never
    // any other message handling.
    const int cardinalShifts = limits.overlapCardinalLeftElements / 2 + limits.overlapCardinalRightElements / 2 +
                               2 * (limits.bigOverlapShiftSpan + 1);
    // Both ends of the range count: 16384 to 16386 makes 3 sizes.
    const int validate21Sizes = limits.validate21.last - limits.validate21.first + 1;
    const int pageEdgeCounts = static_cast<int>(PageEdgeCounts(limits).size());
    // With the short limits the shifts are 30 + 100 + 22 = 152, so the sum is 1 + 5 + 3 + 152 +
    // 3000 = 3161 and the page-edge counts on top. A change to ShortLimits carries through,
    // because the terms are computed from it.
    EXPECT_EQ(view.repaints, 1 + 5 + validate21Sizes + cardinalShifts + limits.arrayCopySize + pageEdgeCounts);
    EXPECT_EQ(view.messageRounds, 0);

    // Each array size: progress, size text, repaint, then after the move the run time.
    const auto arrayCopy = std::find(view.events.begin(), view.events.end(), "progress max: " + size);
    // The bar's new maximum marks the start of the array copy. This check and the next one make
    // sure that the six events indexed below exist.
    ASSERT_NE(arrayCopy, view.events.end());
    ASSERT_GE(view.events.end() - arrayCopy, 6);
    // The run time cannot be known beforehand, so the expected text is the one the view holds at
    // the end; the text shown after size 1 has to read the same.
    EXPECT_EQ(std::vector<std::string>(arrayCopy + 1, arrayCopy + 5),
              (std::vector<std::string>{"progress: 1", Event("text", Control::ArraySizeLabeledEdit, "1"), "repaint",
                                        Event("text", Control::RunTimeEdit, view.EditText(Control::RunTimeEdit))}));
    EXPECT_EQ(arrayCopy[5], "progress: 2");
}

TEST_F(ValidationRunTest, DroppedLastByteFailsAtTheFirstCallOfValidate17) {
    // The record is global and may hold the calls of an earlier test, so it is cleared before the
    // calls are counted.
    callRecord.Reset();
    EXPECT_EQ(Run(test::DropsLastByte), "Move does not pass Validate17");
    EXPECT_EQ(callRecord.calls, 1);
    // Validate17 starts at count 1, where dropping the last byte moves nothing at all, so the
    // first call is already wrong and no second one may follow.
    EXPECT_EQ(callRecord.lastCount, 1);
    EXPECT_EQ(view.status, "Validate17 Running");
    // Green and empty come from the start of the run, which replaced the red and the text set by
    // the fixture; this failure touches neither.
    EXPECT_EQ(view.errorColour, kGreen);
    EXPECT_EQ(view.EditText(Control::ErrorEdit), "");
}

// One faulty move and what must be seen once it has stopped the run. The status names the test
// that caught it, which matters where two tests share a message.
struct FailureCase {
    const char* name;
    MoveFunction candidate;
    std::string message;  // the message, or its start when it ends in "..."
    std::string status;
    Rgb colour;
    std::string errorText;
    int32_t failedSize = 0;  // the array copy's size where it fails, or 0
};

// The address differs from run to run, so the trailing dots ask for a comparison of the start
// only.
std::string FaultStart() { return "Access violation at address ..."; }

// Mismatches found by the overlap tests, the array copy and the source check turn the edit red;
// faults, broken registers and writes outside the block leave it green. The big overlap tests
// raise the same message as the plain Cardinal ones, so for ForwardForBigCounts only the status
// tells which of them failed. Rows without a last value have a failedSize of 0.
const FailureCase kFailures[] = {
    {"MisalignedSource", test::DropsLastByteFromMisalignedSource, "Move does not pass Validate21",
     "Validate21 Running", kGreen, ""},
    {"MisalignedDest", test::DropsLastByteToMisalignedDest, "Move does not pass Validate21",
     "Validate21 Running", kGreen, ""},
    {"CrashInDirectCall", test::CrashesAlways, FaultStart(), "Validate17 Running", kGreen, ""},
    {"RegisterBreaker", BreaksRbxOnTrivialCount, kRegistersNotPreserved, "Validate21 Running", kGreen, ""},
    // The direct calls of Validate17 to Validate21 must survive it; the first guarded call reports it.
    {"EveryRegisterBroken", BreaksEveryPreservedRegister, kRegistersNotPreserved, "Validate21 Running",
     kGreen, ""},
    {"MmxLeftDirty", LeavesMmxDirtyOnTrivialCount, kEmmsMissing, "Validate21 Running", kGreen, ""},
    {"BackwardOnly", test::BackwardOnly, "Move does not handle overlapped Byte case left",
     "Validating overlapped Byte case left", kRed, ""},
    {"ForwardOnly", test::ForwardOnly, "Move does not handle overlapped Byte case rigth",
     "Validating overlapped Byte case rigth", kRed, ""},
    {"ForwardForBigCounts", test::ForwardForBigCounts, "Move does not handle overlapped Cardinal case rigth",
     "Validating big overlapped Cardinal case rigth", kRed, ""},
    {"CrashInArrayCopy", test::CrashesInArrayCopy, FaultStart(), "Validating Array copy", kGreen, "",
     kArrayCopyOnlyCount},
    {"WritesPastTheCount", test::WritesPastTheCount, "Move failed array copy test", "Validating Array copy",
     kRed, "::780;0<>1", kArrayCopyOnlyCount},
    {"WrongByteInside", test::WrongByteInsideTheCount, "Move failed array copy test 777",
     "Validating Array copy", kRed, "::3;4<>251", kArrayCopyOnlyCount},
    {"CrashLateInArrayCopy", test::CrashesLateInArrayCopy, FaultStart(), "Validating Array copy", kGreen, "",
     test::kLateArrayCopyCount},
    // The late fault lies behind the early failure: it is never the verdict.
    {"FailsEarlyAndLate", test::FailsEarlyAndLate, "Move does not pass Validate17", "Validate17 Running",
     kGreen, ""},
    // Into the slack around the destination, not into the heap.
    {"WritesBeforeTheBlock", test::WritesTheByteBefore, "Move wrote before the start of the block in Validate17 (1 byte before)",
     "Validate17 Running", kGreen, ""},
    // Into the slack before the source, not into the heap.
    {"WritesBeforeTheSource", test::WritesTheByteBeforeTheSource,
     "Move wrote before the start of the block in Validate17 (1 byte before)", "Validate17 Running", kGreen, ""},
    {"WritesPastTheBlock", test::WritesAFewBytesPast, "Move wrote past the end of the block in Validate17 (3 bytes beyond)",
     "Validate17 Running", kGreen, ""},
    // Through the slack to the inaccessible page beyond it.
    {"WritesBeyondTheSlack", test::WritesFarPast, "Move wrote past the end of the block in Validate17 (...",
     "Validate17 Running", kGreen, ""},
    // What only a block against an inaccessible page shows.
    {"ReadsPastTheSource", ReadsOneBytePastTheSource, "Move read past the end of the source (count 0, 1 byte beyond)",
     "Validating page edges", kGreen, ""},
    {"ReadsBeforeTheSource", ReadsOneByteBeforeTheSource,
     "Move read before the start of the source (count 0, 1 byte before)", "Validating page edges", kGreen, ""},
    {"ChangesItsSource", test::ChangesItsSource, "Move changed its source (count 1025)", "Validating page edges", kRed,
     ""},
};

// The sequential run (0 workers), and the same battery in pieces on one and on many workers.
class ValidationFailureTest : public ValidationRunTest,
                              public testing::WithParamInterface<std::tuple<FailureCase, int>> {};

// Runs the faulty move, compares the message and the view with the row, then runs a correct move
// in the same process and on the same view. The number of workers must make no difference to the
// outcome, even when pieces of the battery run side by side and a later one fails too.
TEST_P(ValidationFailureTest, FirstFailureEndsTheRunWithItsMessage) {
    const auto& [failure, workers] = GetParam();
    const std::string message = Run(failure.candidate, workers);
    if (failure.message.ends_with("...")) {
        // Cuts off the three dots. If the actual message is shorter than the rest, substr returns
        // what there is and the comparison fails without throwing.
        const std::string start = failure.message.substr(0, failure.message.size() - 3);
        EXPECT_EQ(message.substr(0, start.size()), start) << message;
    } else {
        EXPECT_EQ(message, failure.message);
    }
    EXPECT_EQ(view.status, failure.status);
    EXPECT_EQ(view.errorColour, failure.colour);
    EXPECT_EQ(view.EditText(Control::ErrorEdit), failure.errorText);
    // Only the array copy rows give a size. There the bar and the size edit must both stand at the
    // count that failed, such as 777, and not at one that another worker had reached.
    if (failure.failedSize != 0) {
        EXPECT_EQ(view.progressPosition, failure.failedSize);
        EXPECT_EQ(view.EditText(Control::ArraySizeLabeledEdit), std::to_string(failure.failedSize));
    }
    // Nothing of the program is harmed: the next run passes.
    EXPECT_EQ(Run(Move_RTL_IA32_1, workers), "");
    // The correct move must get through to the end on a view that still shows the failure before
    // it.
    EXPECT_EQ(view.status, "Finished");
}

// Combine pairs each row with each number of workers, so a new row is tested in all three ways
// without further code.
INSTANTIATE_TEST_SUITE_P(Candidates, ValidationFailureTest,
                         testing::Combine(testing::ValuesIn(kFailures), testing::Values(0, 1, 6)),
                         [](const auto& info) {
                             // Test names must be unique and made of letters, digits and
                             // underscores, so the number of workers goes into the name:
                             // MisalignedSource for the sequential run,
                             // MisalignedSource_OnWorkers6 for six.
                             const int workers = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).name) +
                                    (workers == 0 ? "" : "_OnWorkers" + std::to_string(workers));
                         });

TEST_F(ValidationRunTest, OverlapFailureLeavesTheProgressAtTheFailedShift) {
    // The sequential run and the pool must leave the same progress. The view is reused from run to
    // run, so each run has to set its values anew.
    for (const int workers : {0, 6}) {
        EXPECT_EQ(Run(test::ForwardOnly, workers), "Move does not handle overlapped Byte case rigth");
        // A move that only goes forward already fails at the first shift.
        EXPECT_EQ(view.progressPosition, 1);
        EXPECT_EQ(view.progressMax, 127);

        EXPECT_EQ(Run(test::ForwardForBigCounts, workers), "Move does not handle overlapped Cardinal case rigth");
        const ValidationLimits limits = ShortLimits();
        // With the short limits this is 4000 / 2 - 10 = 1990, the first shift of the big test's
        // span, so the bar stops there and does not go on to 2000.
        EXPECT_EQ(view.progressPosition, limits.bigOverlapCardinalElements / 2 - limits.bigOverlapShiftSpan);
        EXPECT_EQ(view.progressMin, 0);
    }
}

// A composed move passes when its winners do, and fails as a faulty winner fails.
TEST_F(ValidationRunTest, AComposedMoveIsValidatedThroughItsWinners) {
    // The first case joins correct moves only and has to pass. The second has ForwardOnly as a
    // winner and must give the very message that ForwardOnly gives when it is validated alone.
    const struct {
        std::vector<ComposedClass> classes;
        std::string message;
    } cases[] = {
        {{{16, "Move_KYR_SSE2_10"}, {1000, "Move_RTL_PAS_1"}, {0, "Move_RTL_IA32_1"}}, ""},
        {{{0, "Move_RTL_PAS_1"}, {0, "ForwardOnly"}}, "Move does not handle overlapped Byte case rigth"},
    };
    for (const auto& c : cases)
        for (const int workers : {0, 6}) {
            // Registered before the composed move is built, because the second case refers to
            // ForwardOnly by its name.
            AddCandidates({{"ForwardOnly", test::ForwardOnly}});
            AddComposedMove(c.classes);
            // The composed move was added last, so it is found at the end of the registry. EXPECT
            // lets the loop go on after a mismatch, so the removal below is still reached.
            EXPECT_EQ(Run(Candidates().back().routine, workers), c.message) << workers;
            // Takes out both additions, so the next round can add the same name again and other
            // tests find the registry as it was.
            RemoveAddedCandidates();
        }
}

}  // namespace
}  // namespace ostrel
