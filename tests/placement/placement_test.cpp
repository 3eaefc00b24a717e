// SPDX-License-Identifier: Apache-2.0
#include "placement/placement_run.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>

#include "app/guarded_move.h"
#include "app/registry.h"
#include "tests/benchmark/stepping_counter.h"
#include "tests/validation/faulty_moves.h"
#include "tests/validation/state_moves.h"
#include "workload/sequence_buffer.h"

namespace ostrel::placement {
namespace {

// Tests the measurement of moves by where the destination lies within a page relative to the
// source. The first tests check the list of offsets and the placing of the blocks in the buffer.
// The others run RunPlacement with a stepping counter, so the times are exact and can be compared
// for equality. They cover a move that records its arguments, and moves that are faulty or change
// the process state, each followed by a sound one that must still be measured.
TEST(PlacementOffsets, EveryOffsetNearThePagesEndsAndCoarserSteps) {
    const std::vector<int> offsets = PlacementOffsets();
    // The order matters beyond this check, as binary_search below gives meaningful answers only on
    // a sorted list.
    EXPECT_TRUE(std::is_sorted(offsets.begin(), offsets.end()));
    // A set drops duplicates, so equal sizes mean that no offset is listed twice.
    EXPECT_EQ(std::set<int>(offsets.begin(), offsets.end()).size(), offsets.size());
    for (int offset = 0; offset < kPage; ++offset) {
        const bool near = offset <= kNear || offset >= kPage - kNear;
        const bool listed = std::binary_search(offsets.begin(), offsets.end(), offset);
        // With 128 and 64, offset 100 is listed for being near the start and 192 as a multiple of
        // 64, while 200 is neither. From 3968 on all are listed again.
        EXPECT_EQ(listed, near || offset % kStep == 0) << offset;
    }
    EXPECT_EQ(offsets.front(), 0);
    EXPECT_EQ(offsets.back(), kPage - 1);
    EXPECT_EQ(kNear, 128);
    EXPECT_EQ(kStep, 64);
    EXPECT_EQ(PlacementOffsets(2, 1024), (std::vector<int>{0, 1, 2, 1024, 2048, 3072, 4094, 4095}));
}

TEST(PlacedCall, TheDestinationLiesAtTheOffsetPastTheSourceModuloThePage) {
    for (const int32_t count : {1, 100, 4096, 65536}) {
        // Made anew for each count, as the room needed depends on it; the last check in the loop
        // holds the blocks to that size.
        workload::SequenceBuffer buffer(PlacementBufferBytes(count), "Placement");
        uint8_t* base = buffer.Base();
        ASSERT_EQ(reinterpret_cast<uintptr_t>(base) % kPage, 0u);
        for (const int offset : PlacementOffsets())
            for (const Direction direction : {Direction::Forward, Direction::Backward}) {
                SCOPED_TRACE(std::to_string(count) + " " + DirectionName(direction) + " " + std::to_string(offset));
                const std::optional<MoveCall> call = PlacedCall(base, count, offset, direction);
                // Offset 0 backward means one whole page apart, since source and destination would
                // otherwise be the same block.
                const int shift = offset == 0 ? kPage : offset;
                // Backward needs overlapping blocks, so the shift must be smaller than the count:
                // 100 bytes allow offsets 1 to 99, one byte allows none, and 4096 bytes allow all
                // but 0. Forward has a call at every offset.
                ASSERT_EQ(call.has_value(), direction == Direction::Forward || shift < count);
                if (!call) continue;
                const auto source = reinterpret_cast<uintptr_t>(call->source);
                const auto dest = reinterpret_cast<uintptr_t>(call->dest);
                EXPECT_EQ(call->count, count);
                EXPECT_EQ(source % kPage, 0u);
                EXPECT_EQ((dest - source) % kPage, static_cast<uintptr_t>(offset));
                if (direction == Direction::Forward)
                    EXPECT_GE(dest, source + count);
                else
                    EXPECT_LT(dest, source + count);
                // The destination lies above the source in both directions, so in an overlapping
                // backward call a copy from the start would overwrite source bytes not yet read.
                EXPECT_GT(dest, source);
                EXPECT_LE(dest + count, reinterpret_cast<uintptr_t>(base) + PlacementBufferBytes(count));
            }
    }
}

// What the move met: the destination's offset past the source modulo the page, apart
// for overlapping blocks, and whether any source lay off a page's start.
std::array<std::array<bool, kPage>, 2> met{};
// Stays true once set. A candidate is a plain function without a place for its own state, so these
// records are globals and the test must reset them before its run.
bool sourceOffPage = false;

void RecordingMove(const void* source, void* dest, int32_t count) {
    const auto from = reinterpret_cast<uintptr_t>(source), to = reinterpret_cast<uintptr_t>(dest);
    // The first index is 1 for overlapping blocks and 0 for blocks apart. With 4096 bytes, a
    // destination 1 past the source sets met[1][1], and one 4097 past it sets met[0][1].
    met[to < from + count && from < to + count][(to - from) % kPage] = true;
    sourceOffPage = sourceOffPage || from % kPage != 0;
    // The copy must be correct for overlapping blocks too, or the recording move would itself be
    // reported as faulty.
    std::memmove(dest, source, static_cast<size_t>(count));
}

// Leaves the process unpinned, so the tests do not depend on being allowed to choose a processor.
BenchTools Tools() {
    BenchTools tools;
    tools.pinToProcessor = false;
    return tools;
}

// Offsets 0, 1, 2, 1024, 2048, 3072, 4094, 4095; each span one read of a counter
// stepping by a third of the point's time: three spans a point, one call each.
PlacementLimits SmallLimits() {
    PlacementLimits limits;
    limits.pointTime = std::chrono::milliseconds(3);
    limits.spans = 3;
    limits.near = 2;
    limits.step = 1024;
    return limits;
}

// Takes the candidates first and the sizes second, the reverse of RunPlacement. callLimit bounds
// both a single call and a whole span.
PlacementReport RunSmall(const std::vector<PlacementCandidate>& candidates, const std::vector<int32_t>& sizes,
                    test::SteppingCounter& counter, std::chrono::milliseconds callLimit = kCallTimeLimit) {
    BenchTools tools = Tools();
    tools.counter = &counter;
    tools.callTimeLimit = tools.spanTimeLimit = callLimit;
    return RunPlacement(sizes, candidates, tools, SmallLimits());
}

TEST(Placement, EveryPointIsTimedWithItsBlocksAtTheOffset) {
    // Clears what an earlier run in the same process may have recorded.
    met = {};
    sourceOffPage = false;
    // One billion ticks a second and a million ticks a step make 1 ms per step, a third of the 3
    // ms that SmallLimits gives a point.
    test::SteppingCounter counter(1'000'000'000, 1'000'000);
    std::vector<std::string> progress;
    BenchTools tools = Tools();
    tools.counter = &counter;
    const PlacementReport report =
        RunPlacement({4096, 8192}, {{"recording", RecordingMove}}, tools, SmallLimits(),
                     [&](const std::string& text, int64_t done, int64_t total) {
                         // One candidate, two sizes and two directions make four steps. done runs
                         // from 0 to 4, the last value coming with the closing call.
                         EXPECT_EQ(total, 4);
                         EXPECT_EQ(done, static_cast<int64_t>(progress.size()));
                         progress.push_back(text);
                     });
    EXPECT_EQ(progress, (std::vector<std::string>{"recording 4096 forward", "recording 4096 backward",
                                                  "recording 8192 forward", "recording 8192 backward", ""}));
    ASSERT_EQ(report.results.size(), 1u);
    const PlacementResult& result = report.results[0];
    ASSERT_FALSE(result.failed) << result.message;
    ASSERT_EQ(result.series.size(), 4u);
    const std::vector<int> offsets = PlacementOffsets(2, 1024);
    size_t points = 0;
    for (const PlacementSeries& series : result.series) {
        SCOPED_TRACE(std::to_string(series.size) + " " + DirectionName(series.direction));
        const bool backward = series.direction == Direction::Backward;
        std::vector<int> expected = offsets;
        if (backward && series.size == kPage) expected.erase(expected.begin());  // no overlap 4096 apart
        std::vector<int> measured;
        for (const PlacementPoint& point : series.points) {
            measured.push_back(point.offset);
            EXPECT_EQ(point.distance % kPage, point.offset);
            // Distance smaller than the size means overlap, which has to be so for backward series
            // and only for them.
            EXPECT_EQ(point.distance < series.size, backward);
            EXPECT_EQ(point.calls, 1);
            EXPECT_DOUBLE_EQ(point.seconds, 0.001);
            // One call in one millisecond moves size bytes, hence size * 1000 bytes a second:
            // 4,096,000 for 4096 bytes.
            EXPECT_DOUBLE_EQ(point.bytesPerSecond, series.size * 1000.0);
        }
        EXPECT_EQ(measured, expected);
        points += measured.size();
    }
    // Eight offsets in four series, less the one dropped for 4096 backward, give 31 points and so
    // 93 spans.
    EXPECT_EQ(counter.spans.size(), 3 * points);
    // The blocks the move was called with, checked and timed alike.
    for (int offset = 0; offset < kPage; ++offset) {
        const bool listed = std::binary_search(offsets.begin(), offsets.end(), offset);
        EXPECT_EQ(met[0][offset], listed) << offset;
        // Offset 0 with overlap comes from the 8192-byte blocks alone, moved by one page.
        EXPECT_EQ(met[1][offset], listed) << offset;
    }
    EXPECT_FALSE(sourceOffPage);
}

TEST(Placement, AFaultyCandidateFailsWithItsMessageAndTheNextMeasuresAsAlone) {
    // The registry's first candidate serves as the sound move measured after each faulty one.
    const MoveFunction glibc = Candidates()[0].routine;
    test::SteppingCounter aloneCounter(1'000'000'000, 1'000'000);
    // The reference for every case: the same move and size, with no faulty candidate before it.
    const PlacementReport alone = RunSmall({{"glibc", glibc}}, {4096}, aloneCounter);
    ASSERT_EQ(alone.results.size(), 1u);
    // ForwardOnly passes the forward placements and is caught at backward/1, the first backward
    // offset that 4096 bytes allow. The messages are beginnings only, because an address or a time
    // limit may follow.
    const struct {
        MoveFunction move;
        const char* message;
    } cases[] = {
        {test::DropsLastByte, "Move gave a wrong result in Placement 4096/forward/0"},
        {test::WritesAFewBytesPast, "Move wrote 3 bytes beyond the destination in Placement 4096/forward/0"},
        {test::ForwardOnly, "Move gave a wrong result in Placement 4096/backward/1"},
        {MoveClobberingRbp, kRegistersNotPreserved},
        {MoveLeavingDirectionFlagSet, kDirectionFlagSet},
        {test::CrashesAlways, "Access violation at address "},
        {test::HangsAfterItsFirstCall, "Move did not return within "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Puts the count back before each run, so the calls made in one case do not carry over
        // into the next.
        test::ResetCallCount();
        test::SteppingCounter counter(1'000'000'000, 1'000'000);
        const PlacementReport report =
            RunSmall({{"faulty", c.move}, {"glibc", glibc}}, {4096}, counter, std::chrono::milliseconds(300));
        ASSERT_EQ(report.results.size(), 2u);
        EXPECT_TRUE(report.results[0].failed);
        EXPECT_TRUE(report.results[0].message.starts_with(c.message)) << report.results[0].message;
        // A failed candidate reports no partial series, even if some of its placements were sound.
        EXPECT_TRUE(report.results[0].series.empty());
        const PlacementResult& next = report.results[1];
        ASSERT_FALSE(next.failed) << next.message;
        ASSERT_EQ(next.series.size(), alone.results[0].series.size());
        for (size_t s = 0; s < next.series.size(); ++s) {
            ASSERT_EQ(next.series[s].points.size(), alone.results[0].series[s].points.size());
            // Exact equality of the rates is justified because the counter advances by fixed
            // steps, so equal work gives equal figures.
            for (size_t p = 0; p < next.series[s].points.size(); ++p)
                EXPECT_EQ(next.series[s].points[p].bytesPerSecond,
                          alone.results[0].series[s].points[p].bytesPerSecond);
        }
    }
}

TEST(Placement, AMoveThatChangesTheProcessStateFails) {
    for (const test::StateKind& kind : test::kStateKinds) {
        // Passes over the kinds that cannot be shown where the test runs.
        if (test::CannotShow(kind.routine)) continue;
        SCOPED_TRACE(kind.name);
        // Has to come before each run, so that one kind's state does not reach the next.
        test::ResetStateMoves();
        test::SteppingCounter counter(1'000'000'000, 1'000'000);
        const PlacementReport report =
            RunSmall({{"faulty", kind.routine}, {"glibc", Candidates()[0].routine}}, {4096}, counter);
        ASSERT_EQ(report.results.size(), 2u);
        EXPECT_TRUE(report.results[0].failed);
        EXPECT_EQ(report.results[0].message, kind.message);
        EXPECT_FALSE(report.results[1].failed) << report.results[1].message;
    }
}

TEST(Placement, TheRealLimits) {
    // Built without arguments, so this checks the defaults that a run gets when it passes no
    // limits of its own.
    const PlacementLimits limits;
    EXPECT_EQ(limits.pointTime, std::chrono::milliseconds(5));
    EXPECT_EQ(limits.spans, 5);
    EXPECT_EQ(kDefaultSizes, (std::vector<int32_t>{4096, 65536, 1 << 20}));
}

}  // namespace
}  // namespace ostrel::placement
