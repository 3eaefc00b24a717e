// SPDX-License-Identifier: Apache-2.0
#include <cpuid.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "candidates/candidates.h"
#include "candidates/zep/zep_family.h"
#include "tests/support/contract_kit.h"

namespace ostrel::test {
namespace {

using zep::InitZepFamily;
using zep::ZEPCacheSizeBytes;

// This machine's L2 size in KB as CPUID leaf 0x80000006 reports it; 0 without the leaf.
uint16_t HostL2KB() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(0x80000006, &eax, &ebx, &ecx, &edx) == 0) return 0;
    return static_cast<uint16_t>(ecx >> 16);
}

// The family's cache size for one test; the previous value comes back afterwards.
class ScopedL2 {
public:
    explicit ScopedL2(uint16_t l2KB) : savedKB_(static_cast<uint16_t>(ZEPCacheSizeBytes / 1024)) {
        InitZepFamily(l2KB);
    }
    ~ScopedL2() { InitZepFamily(savedKB_); }
    ScopedL2(const ScopedL2&) = delete;
    ScopedL2& operator=(const ScopedL2&) = delete;

private:
    uint16_t savedKB_;
};

constexpr unsigned kSourceMisaligns[] = {0, 1, 4, 8, 15};

// ---- The family's start-up ----

TEST(ZepFamilyStartUp, CacheSizeIsZeroUntilStartUp) { EXPECT_EQ(ZEPCacheSizeBytes, 0u); }

TEST(ZepFamilyStartUp, TakesTheL2SizeInKB) {
    const struct {
        uint16_t l2KB;
        uint32_t bytes;
    } cases[] = {{0, 0}, {1, 1024}, {256, 262144}, {512, 524288}, {65535, 67107840}};
    for (const auto& c : cases) {
        ScopedL2 l2(c.l2KB);
        EXPECT_EQ(ZEPCacheSizeBytes, c.bytes) << c.l2KB << " KB";
    }
}

TEST(ZepFamilyStartUp, ScopeRestoresThePreviousValue) {
    ScopedL2 outer(256);
    { ScopedL2 inner(0); }
    EXPECT_EQ(ZEPCacheSizeBytes, 262144u);
}

// ---- The move contract ----

struct ContractCase {
    const char* name;
    MoveFunction routine;
    uint16_t l2KB;
    ContractOptions options;
    friend void PrintTo(const ContractCase& c, std::ostream* os) { *os << c.name; }
};

ContractOptions Options(int32_t maxCount, std::vector<int32_t> boundaries, std::vector<int32_t> large) {
    ContractOptions options;
    options.maxCount = maxCount;
    options.boundaryCounts = std::move(boundaries);
    options.largeCounts = std::move(large);
    options.readsOnlySource = true;
    return options;
}

const std::vector<int32_t> kSse2Boundaries = {55, 56, 57, 120, 121, 122, 1000, 4000, 4001, 4002};
const std::vector<int32_t> kSse3Boundaries = {55, 56, 57, 150, 151, 152, 1000, 4000, 4001};

std::vector<ContractCase> ContractCases() {
    return {
        // With no L2 size every middle and large forward move is non-temporal.
        {"Sse2_L2Unknown", Move_ZEP_SSE2_3, 0, Options(300, kSse2Boundaries, {100'000})},
        {"Sse2_L2_256KB", Move_ZEP_SSE2_3, 256, Options(130, kSse2Boundaries, {262'144, 262'160})},
        {"Sse2_L2_Host", Move_ZEP_SSE2_3, HostL2KB(), Options(300, kSse2Boundaries, {100'000, 1 << 20})},
        {"Sse3_L2_Host", Move_ZEP_SSE3_1, HostL2KB(), Options(300, kSse3Boundaries, {100'000, 1'000'016})},
    };
}

class ZepSimdContract : public testing::TestWithParam<ContractCase> {};

TEST_P(ZepSimdContract, MovesEveryLayoutCorrectly) {
    ScopedL2 l2(GetParam().l2KB);
    ExpectMoveContract(GetParam().routine, GetParam().options);
}

INSTANTIATE_TEST_SUITE_P(ZepSimd, ZepSimdContract, testing::ValuesIn(ContractCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The non-temporal threshold ----

// A forward move whose remaining count after the destination's alignment step
// is threshold - 1, threshold and threshold + 1: an aligned source goes
// non-temporal from the threshold on, an unaligned one only above it.
struct ThresholdCase {
    const char* name;
    MoveFunction routine;
    uint16_t l2KB;
    uint32_t threshold;
    friend void PrintTo(const ThresholdCase& c, std::ostream* os) { *os << c.name; }
};

class ZepSimdThreshold : public testing::TestWithParam<ThresholdCase> {};

TEST_P(ZepSimdThreshold, EveryLoopAroundTheThresholdIsCorrect) {
    const ThresholdCase& c = GetParam();
    ScopedL2 l2(c.l2KB);
    for (int32_t remaining = static_cast<int32_t>(c.threshold) - 1;
         remaining <= static_cast<int32_t>(c.threshold) + 1; ++remaining) {
        for (unsigned s : kSourceMisaligns) {
            for (unsigned d : {0u, 1u, 9u}) {
                const int32_t count = remaining + static_cast<int32_t>((16 - d) % 16);
                EXPECT_EQ(CheckSeparateMove(c.routine, count, s, d, false), "");
            }
            // Overlapping, the destination just below and well below the source.
            for (const ptrdiff_t delta : {ptrdiff_t{-1}, ptrdiff_t{-4100}}) {
                const unsigned d = static_cast<unsigned>((s + 16 + delta % 16) % 16);
                const int32_t count = remaining + static_cast<int32_t>((16 - d) % 16);
                EXPECT_EQ(CheckMove(c.routine, count, s, delta), "");
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    ZepSimd, ZepSimdThreshold,
    testing::Values(
        // 1 KB and 3 KB put the threshold inside the middle band.
        ThresholdCase{"Sse2_MiddleBand_1KB", Move_ZEP_SSE2_3, 1, 1024},
        ThresholdCase{"Sse2_MiddleBand_3KB", Move_ZEP_SSE2_3, 3, 3072},
        ThresholdCase{"Sse2_LargeBand_256KB", Move_ZEP_SSE2_3, 256, 262144},
        ThresholdCase{"Sse2_LargeBand_Host", Move_ZEP_SSE2_3, HostL2KB(), HostL2KB() * 1024u},
        // The SSE3 variant has its own fixed threshold, whatever the L2 size.
        ThresholdCase{"Sse3_Fixed_L2Unknown", Move_ZEP_SSE3_1, 0, 1'000'000}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Per routine: the small tables and the edges of the paths ----

struct RoutineCase {
    const char* name;
    MoveFunction routine;
    friend void PrintTo(const RoutineCase& c, std::ostream* os) { *os << c.name; }
};

class ZepSimdRoutine : public testing::TestWithParam<RoutineCase> {
protected:
    MoveFunction routine() const { return GetParam().routine; }

private:
    ScopedL2 l2_{HostL2KB()};
};

// Counts up to 55 go through the forward table when the source is at or above
// the destination.
TEST_P(ZepSimdRoutine, ForwardTableEntriesMatchTheReference) {
    for (int32_t n = 0; n <= 55; ++n) {
        SCOPED_TRACE("count " + std::to_string(n));
        for (unsigned s = 0; s < 16; ++s) {
            EXPECT_EQ(CheckSeparateMove(routine(), n, s, 15 - s, false), "");
            EXPECT_EQ(CheckMove(routine(), n, s, 0), "");
            for (ptrdiff_t distance = 1; distance < n; distance += 3)
                EXPECT_EQ(CheckMove(routine(), n, s, -distance), "");
        }
    }
}

// Counts up to 55 go through the backward table when the source is below the
// destination, overlapping or not.
TEST_P(ZepSimdRoutine, BackwardTableEntriesMatchTheReference) {
    for (int32_t n = 0; n <= 55; ++n) {
        SCOPED_TRACE("count " + std::to_string(n));
        for (unsigned s = 0; s < 16; ++s) {
            EXPECT_EQ(CheckSeparateMove(routine(), n, s, 15 - s, true), "");
            for (ptrdiff_t distance = 1; distance < n; distance += 3)
                EXPECT_EQ(CheckMove(routine(), n, s, distance), "");
        }
    }
}

// Destination one byte above the source, at every residue of its end: the top
// bytes, the 32-byte blocks and the bottom through the table; with the end
// already aligned there are no top bytes.
TEST_P(ZepSimdRoutine, BackwardByOneByte) {
    for (int32_t n : {55, 56, 57, 150, 151, 1000, 4001, 100'000}) {
        for (unsigned s = 0; s < 16; ++s) EXPECT_EQ(CheckMove(routine(), n, s, 1), "");
    }
}

TEST_P(ZepSimdRoutine, ForwardByOneByte) {
    for (int32_t n : {55, 56, 120, 121, 150, 151, 4000, 4001, 100'000}) {
        for (unsigned s = 0; s < 16; ++s) EXPECT_EQ(CheckMove(routine(), n, s, -1), "");
    }
}

TEST_P(ZepSimdRoutine, SourceEqualToDestinationLeavesTheBytes) {
    for (int32_t n : {1000, 5000}) {
        for (unsigned s : kSourceMisaligns) EXPECT_EQ(CheckMove(routine(), n, s, 0), "");
    }
}

// Far above the source with no overlap, the backward path still does the move.
TEST_P(ZepSimdRoutine, DestinationFarAboveTheSource) {
    for (unsigned s : kSourceMisaligns) EXPECT_EQ(CheckMove(routine(), 500, s, 10000), "");
}

INSTANTIATE_TEST_SUITE_P(ZepSimd, ZepSimdRoutine,
                         testing::Values(RoutineCase{"Move_ZEP_SSE2_3", Move_ZEP_SSE2_3},
                                         RoutineCase{"Move_ZEP_SSE3_1", Move_ZEP_SSE3_1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel::test
