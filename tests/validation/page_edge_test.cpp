// SPDX-License-Identifier: Apache-2.0
#include "validation/page_edge_tests.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/registry.h"
#include "platform/x87.h"
#include "tests/support/recording_view.h"
#include "tests/validation/faulty_moves.h"

namespace ostrel {
namespace {

using test::RecordingView;

// The total splits into 0 to 256 (257 values), then 257 as the upper neighbour of 256, then three
// values around each of the eight powers from 512 to 65,536: 257 + 1 + 24 = 282.
TEST(PageEdgeCounts, EverySmallCountThenThePowersOfTwoAndTheirNeighbours) {
    const std::vector<int32_t> counts = PageEdgeCounts();
    ASSERT_EQ(counts.size(), 257u + 1u + 8u * 3u);
    for (int32_t i = 0; i <= 256; ++i) EXPECT_EQ(counts[static_cast<size_t>(i)], i);
    EXPECT_EQ(std::vector<int32_t>(counts.begin() + 257, counts.begin() + 261),
              (std::vector<int32_t>{257, 511, 512, 513}));
    EXPECT_EQ(counts.back(), 65'537);

    ValidationLimits limits;
    limits.pageEdgeSmallCounts = 0;
    // This limit is the power itself, not its exponent: the neighbours of 1, 2 and 4 end at 5, and
    // values shared between them, such as 2 and 3, appear once.
    limits.pageEdgeLargestPower = 4;
    EXPECT_EQ(PageEdgeCounts(limits), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
}

struct EdgeCase {
    const char* name;
    MoveFunction candidate;
    std::vector<int32_t> counts;
    std::string message;  // "" when it passes
    bool red;             // wrong bytes turn ErrorEdit red
};

// Where a row has several counts, the message names the first that fails. DropsLastByte passes
// count 0, which has no last byte, and is caught at 1. ForwardOnly needs count 2 to show: with the
// destination one byte above, the first write replaces the second source byte before it is read.
const EdgeCase kCases[] = {
    {"Correct", Move_RTL_IA32_1, {0, 1, 2, 15, 16, 17, 63, 64, 65, 255, 256, 1'025, 4'097}, "", false},
    {"ReadsPastTheSource", ReadsOneBytePastTheSource, {0, 1},
     "Move read past the end of the source (count 0, 1 byte beyond)", false},
    // Its read before the start does no harm while the source ends at the page.
    {"ReadsBeforeTheSource", ReadsOneByteBeforeTheSource, {5},
     "Move read before the start of the source (count 5, 1 byte before)", false},
    {"WritesPastTheDestination", test::WritesOneBytePast, {3},
     "Move wrote past the end of the destination (count 3, 1 byte beyond)", false},
    {"WritesBeforeTheDestination", test::WritesTheByteBefore, {3},
     "Move wrote before the start of the destination (count 3, 1 byte before)", false},
    // Through the 256 bytes checked to the inaccessible page past the other block's
    // one page: 4096 - 256 + 1.
    {"WritesFarPastTheDestination", test::WritesFarPast, {0, 1},
     "Move wrote past the end of the destination (count 0, 3841 bytes beyond)", false},
    {"WritesBeforeTheSource", test::WritesTheByteBeforeTheSource, {0},
     "Move wrote before the start of the source (count 0, 1 byte before)", false},
    {"ChangesItsSource", test::ChangesItsSource, {1'024, 1'025}, "Move changed its source (count 1025)", true},
    {"DropsLastByte", test::DropsLastByte, {0, 1},
     "Move failed page edge test (count 1, source ending at a page, destination alignment 0)", true},
    {"ForwardOnly", test::ForwardOnly, {2},
     "Move failed page edge test (count 2, source starting after a page, destination 1 byte above)", true},
    {"BackwardOnly", test::BackwardOnly, {7},
     "Move failed page edge test (count 7, source ending at a page, destination 1 byte below)", true},
};

class PageEdgeTest : public testing::TestWithParam<EdgeCase> {
protected:
    // CurrentMoveFunction is global, so a faulty candidate would otherwise stay selected for the
    // tests that follow.
    ~PageEdgeTest() override { SelectMoveFunction(0); }

    // Turns the outcome into text: the exception's message, or "" when nothing was thrown. The
    // default alignments cover the full range, 0 to 63.
    std::string Run(MoveFunction candidate, const std::vector<int32_t>& counts, AlignmentRange alignments = {}) {
        CurrentMoveFunction = candidate;
        try {
            ValidatePageEdges(view, counts, alignments, std::chrono::seconds(1));
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    RecordingView view;
};

TEST_P(PageEdgeTest, FirstFailureRaisesItsMessage) {
    const EdgeCase& edge = GetParam();
    // Starting from green lets the check below tell a run that left the colour alone from one that
    // turned it red.
    view.SetErrorEditColour(kGreen);
    EXPECT_EQ(Run(edge.candidate, edge.counts), edge.message);
    EXPECT_EQ(view.errorColour, edge.red ? kRed : kGreen);
    EXPECT_EQ(ReadFpuControlWord(), kProcessFpuControlWord);
    // Nothing was left behind: a good candidate passes the same counts.
    EXPECT_EQ(Run(Move_RTL_IA32_1, edge.counts), "");
}

INSTANTIATE_TEST_SUITE_P(Candidates, PageEdgeTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Pieces by alignment make exactly the calls of the whole, in the same order per count.
int32_t recordedCalls = 0;
// A plain function with a counter at namespace scope, because a lambda that captures cannot become
// a function pointer.
void RecordingMove(const void* source, void* dest, int32_t count) {
    ++recordedCalls;
    Move_RTL_IA32_1(source, dest, count);
}

// Borrows the fixture for Run and view only. It has no parameter, so GetParam must not be called
// here.
TEST_F(PageEdgeTest, AlignmentPiecesTogetherMakeTheWhole) {
    const std::vector<int32_t> counts = {0, 1, 2, 64, 65, 300};
    recordedCalls = 0;
    ASSERT_EQ(Run(RecordingMove, counts), "");
    const int32_t whole = recordedCalls;
    recordedCalls = 0;
    // Both bounds are inclusive, so 21 and 43 alignments make up the 64. The counter is not reset
    // between the two pieces, since their sum is what must equal the whole: 1,536 + 784 = 2,320
    // calls.
    ASSERT_EQ(Run(RecordingMove, counts, {0, 20}), "");
    ASSERT_EQ(Run(RecordingMove, counts, {21, 63}), "");
    EXPECT_EQ(recordedCalls, whole);
    // Per count: 4 edges x 64 alignments, and the overlapping shifts that fit.
    EXPECT_EQ(whole, 6 * 256 + 4 * (0 + 0 + 1 + 63 + 64 + (64 + 2 + 2)));
    // Three runs over six counts, with one repaint for each count.
    EXPECT_EQ(view.repaints, 3 * 6);
}

}  // namespace
}  // namespace ostrel
