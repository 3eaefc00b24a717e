// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <tuple>

#include "candidates/candidates.h"
#include "candidates/kyr/kyr_family.h"
#include "platform/x87.h"
#include "tests/support/contract_kit.h"

namespace ostrel::test {
namespace {

struct KyrCase {
    const char* name;
    MoveFunction routine;
};

void PrintTo(const KyrCase& value, std::ostream* out) { *out << value.name; }

const KyrCase kFamily[] = {
    {"Move_KYR_PAS_10", Move_KYR_PAS_10},   {"Move_KYR_IA32_10", Move_KYR_IA32_10},
    {"Move_KYR_MMX_10", Move_KYR_MMX_10},   {"Move_KYR_SSE_10", Move_KYR_SSE_10},
    {"Move_KYR_SSE2_10", Move_KYR_SSE2_10}, {"Move_KYR_SSE3_10", Move_KYR_SSE3_10},
};

// The candidates whose forward block movers read NonTemporalLimit.
const KyrCase kSseCandidates[] = {kFamily[3], kFamily[4], kFamily[5]};

// Every load the family's routines make lies inside the source; only the
// prefetch hints reach beyond it, and they cannot fault.
ContractOptions FamilyOptions() {
    ContractOptions options;
    options.readsOnlySource = true;
    return options;
}

// Sets the family's start-up value for one test and puts the old one back.
class ScopedL2Size {
public:
    explicit ScopedL2Size(uint32_t l2KB) : saved_(kyr::NonTemporalLimit()) {
        kyr::InitKyrFamily(l2KB);
    }
    ~ScopedL2Size() { kyr::InitKyrFamily(static_cast<uint32_t>(saved_ / 512)); }
    ScopedL2Size(const ScopedL2Size&) = delete;
    ScopedL2Size& operator=(const ScopedL2Size&) = delete;

private:
    size_t saved_;
};

class KyrContract : public testing::TestWithParam<KyrCase> {};

// Every count up to 300 and the size-class boundaries: 36 is the last small
// move, 37 the first x87 one, 63/64/65 where MMX and SSE leave the x87 loop,
// 2047/2048/2049 where the large forward paths begin.
TEST_P(KyrContract, MovesEveryLayoutCorrectly) {
    ContractOptions options = FamilyOptions();
    options.boundaryCounts = {36, 37, 63, 64, 65, 2047, 2048, 2049};
    options.largeCounts = {200'000, 1 << 20};
    ExpectMoveContract(GetParam().routine, options);
}

// Before the family's start-up the limit is 0, so the run above took the
// non-temporal loops for every large forward move.
TEST(KyrFamily, LimitIsZeroUntilStartUp) { EXPECT_EQ(kyr::NonTemporalLimit(), 0u); }

TEST(KyrFamily, LimitIsHalfTheL2Cache) {
    ScopedL2Size l2(512);
    EXPECT_EQ(kyr::NonTemporalLimit(), 262'144u);
}

INSTANTIATE_TEST_SUITE_P(Kyr, KyrContract, testing::ValuesIn(kFamily),
                         [](const auto& info) { return std::string(info.param.name); });

// Large forward moves with the limit at 0 (every block part non-temporal), at
// 2048 (block parts of exactly 2048 bytes stay temporal, 2176 do not), at half
// of a 512 KB L2 (200,000 temporal, 1 MiB non-temporal) and above everything.
class KyrNonTemporalLimit : public testing::TestWithParam<std::tuple<KyrCase, uint32_t>> {};

TEST_P(KyrNonTemporalLimit, LargeMovesAreCorrectOnBothSides) {
    const auto& [candidate, l2KB] = GetParam();
    ScopedL2Size l2(l2KB);
    ContractOptions options = FamilyOptions();
    options.maxCount = 0;
    options.boundaryCounts = {2048, 2049, 2063, 2200, 2303};
    options.largeCounts = {200'000, 1 << 20};
    ExpectMoveContract(candidate.routine, options);
}

INSTANTIATE_TEST_SUITE_P(Kyr, KyrNonTemporalLimit,
                         testing::Combine(testing::ValuesIn(kSseCandidates),
                                          testing::Values(0u, 4u, 512u, 8192u)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_L2_" +
                                    std::to_string(std::get<1>(info.param)) + "KB";
                         });

// The x87 loops push up to three values and the MMX loops end with EMMS: after
// every path the x87 stack is empty again (the guard only notices a full one)
// and the control word is the process's.
struct X87State {
    uint16_t control;
    uint16_t tags;
};

X87State ReadX87State() {
    uint16_t environment[14];  // 28-byte protected-mode image
    asm volatile("fnstenv %0\n\tfldenv %0" : "+m"(environment));
    return {static_cast<uint16_t>(environment[0] & ~0x0040), environment[4]};
}

class KyrX87State : public testing::TestWithParam<KyrCase> {};

TEST_P(KyrX87State, EmptyStackAndProcessControlWordAfterEveryPath) {
    alignas(16) static uint8_t buffer[16384];
    for (int32_t count : {37, 40, 63, 64, 65, 100, 2047, 2048, 5000}) {
        // Forward with overlap, backward with overlap, forward apart.
        for (ptrdiff_t delta : {ptrdiff_t{-3}, ptrdiff_t{3}, ptrdiff_t{count} + 5}) {
            uint8_t* source = buffer + 16;
            uint8_t* dest = source + delta;
            GetParam().routine(source, dest, count);
            const X87State state = ReadX87State();
            EXPECT_EQ(state.tags, 0xFFFF) << "count " << count << ", delta " << delta;
            EXPECT_EQ(state.control, kProcessFpuControlWord) << "count " << count << ", delta " << delta;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kyr, KyrX87State, testing::ValuesIn(kFamily),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel::test
