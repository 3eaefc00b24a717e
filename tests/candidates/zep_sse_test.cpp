// SPDX-License-Identifier: Apache-2.0
// Move_ZEP_SSE_1 against the move contract: every small-move table entry, the
// band edges 55/56 and 800/801 forward, 64/65 backward, and the non-temporal
// threshold of 240000 remaining bytes behind the 16-byte alignment step.
#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

#include "candidates/candidates.h"
#include "tests/support/contract_kit.h"
#include "tests/support/case_names.h"

namespace ostrel::test {
namespace {

constexpr int32_t kForwardTableMax = 55;
constexpr int32_t kBackwardTableMax = 64;

ContractOptions Options(int32_t maxCount, std::vector<int32_t> boundaryCounts,
                        std::vector<int32_t> largeCounts) {
    ContractOptions options;
    options.maxCount = maxCount;
    options.boundaryCounts = std::move(boundaryCounts);
    options.largeCounts = std::move(largeCounts);
    options.readsOnlySource = true;
    return options;
}

TEST(ZepSseContract, SmallCountsAndEveryOverlap) {
    ExpectMoveContract(Move_ZEP_SSE_1, Options(300, {}, {}));
}

TEST(ZepSseContract, BandEdges) {
    ExpectMoveContract(Move_ZEP_SSE_1, Options(0, {55, 56, 64, 65, 800, 801, 1000}, {}));
}

// 240015 leaves 239999 bytes after aligning an aligned destination (MMX loop),
// 240016 exactly 240000 (non-temporal loop, no tail), 240116 a 100-byte tail
// that is copied singly.
class ZepSseThreshold : public testing::TestWithParam<int32_t> {};

TEST_P(ZepSseThreshold, MeetsContract) {
    ExpectMoveContract(Move_ZEP_SSE_1, Options(0, {GetParam()}, {}));
}

INSTANTIATE_TEST_SUITE_P(Counts, ZepSseThreshold, testing::Values(240015, 240016, 240116),
    test::NamedBy([](const auto& c) { return "count " + std::to_string(c); }));

TEST(ZepSseContract, LargeMoves) {
    ExpectMoveContract(Move_ZEP_SSE_1, Options(0, {}, {500'000, 1 << 20}));
}

// Every entry of a table, reached directly by its count: all source and
// destination misalignments without overlap, and every overlap of the direction
// the table serves.
void ExpectTableEntry(int32_t count, bool destAbove) {
    for (unsigned s = 0; s < 16; ++s)
        for (unsigned d = 0; d < 16; ++d)
            ASSERT_EQ(CheckSeparateMove(Move_ZEP_SSE_1, count, s, d, destAbove), "");
    for (int32_t distance = 1; distance <= count; ++distance)
        for (unsigned s : {0u, 1u, 4u, 8u, 15u})
            ASSERT_EQ(CheckMove(Move_ZEP_SSE_1, count, s, destAbove ? distance : -distance), "");
}

class ZepSseForwardTable : public testing::TestWithParam<int32_t> {};

TEST_P(ZepSseForwardTable, EntryMatchesReferenceMove) {
    ExpectTableEntry(GetParam(), false);
}

INSTANTIATE_TEST_SUITE_P(Counts, ZepSseForwardTable, testing::Range(0, kForwardTableMax + 1),
    test::NamedBy([](const auto& c) { return "count " + std::to_string(c); }));

class ZepSseBackwardTable : public testing::TestWithParam<int32_t> {};

TEST_P(ZepSseBackwardTable, EntryMatchesReferenceMove) {
    ExpectTableEntry(GetParam(), true);
}

INSTANTIATE_TEST_SUITE_P(Counts, ZepSseBackwardTable, testing::Range(0, kBackwardTableMax + 1),
    test::NamedBy([](const auto& c) { return "count " + std::to_string(c); }));

// The paths the band edges and alignments select, one case each.
struct PathCase {
    const char* name;
    int32_t count;
    unsigned sourceMisalign;
    unsigned destMisalign;
};

void PrintTo(const PathCase& c, std::ostream* out) {
    *out << c.name;
}

class ZepSsePath : public testing::TestWithParam<PathCase> {};

TEST_P(ZepSsePath, ForwardBackwardAndInPlace) {
    const PathCase& c = GetParam();
    EXPECT_EQ(CheckSeparateMove(Move_ZEP_SSE_1, c.count, c.sourceMisalign, c.destMisalign, false),
              "");
    EXPECT_EQ(CheckSeparateMove(Move_ZEP_SSE_1, c.count, c.sourceMisalign, c.destMisalign, true),
              "");
    EXPECT_EQ(CheckMove(Move_ZEP_SSE_1, c.count, c.sourceMisalign, 0), "");
    EXPECT_EQ(CheckMove(Move_ZEP_SSE_1, c.count, c.sourceMisalign, 1), "");
    EXPECT_EQ(CheckMove(Move_ZEP_SSE_1, c.count, c.sourceMisalign, -1), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZepSsePath,
    testing::Values(
        // 16 bytes align, 61 MMX blocks of 16, the last 8 through the table.
        PathCase{"Aligned1000", 1000, 0, 0},
        // A source 8 off the destination's alignment: MMX loop throughout.
        PathCase{"SourceOff8Count500000", 500'000, 8, 0},
        // Source and destination aligned alike after the head: non-temporal loop.
        PathCase{"Misaligned3Count500000", 500'000, 3, 3},
        // 128-byte loop with a 127-byte tail copied singly.
        PathCase{"Aligned240143", 240'143, 0, 0},
        // 128-byte loop with a 55-byte tail through the table.
        PathCase{"Aligned240071", 240'071, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Destination far above the source, no overlap: still the backward path.
TEST(ZepSseBackward, DestinationFarAboveSource) {
    for (unsigned s = 0; s < 16; ++s) {
        EXPECT_EQ(CheckMove(Move_ZEP_SSE_1, 500, s, 10000), "");
        EXPECT_EQ(CheckMove(Move_ZEP_SSE_1, 65, s, 65), "");
    }
}

// Destination one above the source: every count the backward path treats
// differently, with the top already 8-byte aligned or not.
TEST(ZepSseBackward, DestinationOneAboveSource) {
    for (int32_t count : {64, 65, 66, 72, 73, 80, 81, 1000, 240016})
        for (unsigned s = 0; s < 16; ++s) EXPECT_EQ(CheckMove(Move_ZEP_SSE_1, count, s, 1), "");
}

}  // namespace
}  // namespace ostrel::test
