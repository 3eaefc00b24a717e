// SPDX-License-Identifier: Apache-2.0
// The example library's moves, loaded as the program loads them, against the
// same contract kit as the built-in candidates.
#include <gtest/gtest.h>

#include "app/candidate_library.h"
#include "app/guarded_move.h"
#include "app/registry.h"
#include "moves.h"
#include "processor.h"
#include "tests/support/contract_kit.h"

namespace ostrel::test {
namespace {

struct ExampleCase {
    const char* name;
    bool (*runsHere)();
};

void PrintTo(const ExampleCase& value, std::ostream* out) {
    *out << value.name;
}

const ExampleCase kExamples[] = {
    {"Move_EX_ERMS_1", [] { return HasErms() != 0; }},
    {"Move_EX_AVX2_1", [] { return HasAvx2() != 0; }},
    {"memmove", [] { return true; }},
};

MoveFunction LoadedRoutine(const std::string& name) {
    static const bool loaded = LoadCandidateLibraries({OSTREL_EXAMPLE_LIBRARY}).refused.empty();
    EXPECT_TRUE(loaded);
    for (const Candidate& candidate : Candidates())
        if (candidate.name == name) return candidate.routine;
    return nullptr;
}

class ExampleContract : public testing::TestWithParam<ExampleCase> {};

// A move the processor cannot run is not listed; one it can run is.
TEST_P(ExampleContract, IsListedExactlyWhereTheProcessorRunsIt) {
    EXPECT_EQ(LoadedRoutine(GetParam().name) != nullptr, GetParam().runsHere());
}

// Every size class of the AVX2 move: below 16, 32 and 64 bytes, and the aligned loop.
ContractOptions SizeClasses() {
    ContractOptions options;
    options.boundaryCounts = {31, 32, 33, 63, 64, 65, 66, 96, 97, 4095, 4096, 4097};
    options.largeCounts = {200'000, 1 << 20};
    return options;
}

TEST_P(ExampleContract, MovesEveryLayoutCorrectly) {
    const MoveFunction routine = LoadedRoutine(GetParam().name);
    if (routine == nullptr) GTEST_SKIP() << GetParam().name << " cannot run on this processor";
    ExpectMoveContract(routine, SizeClasses());
}

TEST_P(ExampleContract, KeepsTheCallingConvention) {
    const MoveFunction routine = LoadedRoutine(GetParam().name);
    if (routine == nullptr) GTEST_SKIP() << GetParam().name << " cannot run on this processor";
    unsigned char buffer[300] = {};
    for (int32_t count : {0, -1, 1, 64, 65, 200})
        EXPECT_NO_THROW(GuardedCall(routine, buffer, buffer + 50, count));
}

INSTANTIATE_TEST_SUITE_P(Library, ExampleContract, testing::ValuesIn(kExamples),
                         [](const auto& info) { return std::string(info.param.name); });

// The cache-derived limit lies beyond the kit's buffers on most machines: the
// AVX2 move linked here gets a small one, which separate moves cross both ways.
TEST(ExampleAvx2Move, NonTemporalPathMovesEveryLayoutCorrectly) {
    if (!HasAvx2()) GTEST_SKIP() << "the processor lacks AVX2";
    constexpr int32_t kLimit = 100'000;
    SetAvx2NonTemporalLimit(kLimit);
    ContractOptions options;
    options.maxCount = 0;
    options.largeCounts = {kLimit - 1, kLimit, kLimit + 4099, 1 << 20};
    ExpectMoveContract(Move_EX_AVX2_1, options);
    SetAvx2NonTemporalLimit(NonTemporalLimitFromCaches());
}

}  // namespace
}  // namespace ostrel::test
