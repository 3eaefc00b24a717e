// SPDX-License-Identifier: Apache-2.0
#include "app/registry.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace ostrel {
namespace {

TEST(Registry, NamesInRegistryOrderEachWithItsRoutine) {
    // Must stop the test on a mismatch, because the loop below indexes the registry up to this
    // count.
    ASSERT_EQ(CandidateCount(), kBuiltInCandidateCount);
    const char* expected[kBuiltInCandidateCount] = {
        "Move_RTL_IA32_1", "Move_RTL_PAS_1",  "Move_KYR_PAS_10", "Move_KYR_IA32_10",
        "Move_KYR_MMX_10", "Move_KYR_SSE_10", "Move_KYR_SSE2_10", "Move_KYR_SSE3_10",
        "Move_QX_IA32_1",  "Move_ZEP_IA32_5", "Move_ZEP_SSE_1",  "Move_ZEP_SSE3_1",
        "Move_ZEP_SSE2_3", "Move_ZEP_IA32_1", "Move_ZEP_IA32_2", "Move_ZEP_IA32_4",
        "Move_ZEP_Pas_16", "Move_ZEP_Pas_37", "Move_ZEP_Pas_38"};
    // In the same order as the names above. Comparing both at each index catches a name paired
    // with its neighbour's routine.
    const MoveFunction routines[kBuiltInCandidateCount] = {
        Move_RTL_IA32_1, Move_RTL_PAS_1,  Move_KYR_PAS_10, Move_KYR_IA32_10, Move_KYR_MMX_10,
        Move_KYR_SSE_10, Move_KYR_SSE2_10, Move_KYR_SSE3_10, Move_QX_IA32_1, Move_ZEP_IA32_5,
        Move_ZEP_SSE_1,  Move_ZEP_SSE3_1, Move_ZEP_SSE2_3, Move_ZEP_IA32_1, Move_ZEP_IA32_2,
        Move_ZEP_IA32_4, Move_ZEP_Pas_16, Move_ZEP_Pas_37, Move_ZEP_Pas_38};
    for (int i = 0; i < kBuiltInCandidateCount; ++i) {
        EXPECT_EQ(Candidates()[i].name, expected[i]) << i;
        EXPECT_EQ(Candidates()[i].routine, routines[i]) << i;
        SelectMoveFunction(i);
        EXPECT_EQ(CurrentMoveFunction, routines[i]) << i;
    }
    // The one place where the SSE3 variant comes before SSE2; sorting the table would change what
    // these indices mean.
    EXPECT_EQ(Candidates()[11].name, "Move_ZEP_SSE3_1");
    EXPECT_EQ(Candidates()[12].name, "Move_ZEP_SSE2_3");
}

TEST(Registry, IndexOutsideTheTableKeepsTheSelection) {
    // A known selection, Move_QX_IA32_1, that every refused index below must leave in place.
    SelectMoveFunction(8);
    // With nineteen candidates the last valid index is 18, so 19 is the first one past the end.
    for (int32_t index : {19, -1, 1000, INT32_MIN}) {
        try {
            SelectMoveFunction(index);
            ADD_FAILURE() << index << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Invalid function");
        }
        EXPECT_EQ(CurrentMoveFunction, Move_QX_IA32_1);
    }
}

TEST(Registry, EachThreadHasItsOwnSelection) {
    SelectMoveFunction(3);
    // Starts as a real routine, so the nullptr expected below can only come from the worker's own
    // read.
    MoveFunction seenByWorker = Move_RTL_IA32_1;
    std::thread worker([&] {
        seenByWorker = CurrentMoveFunction;  // nothing selected on this thread yet
        SelectMoveFunction(6);
    });
    // The join comes before seenByWorker is read, which orders the worker's write before it
    // without a lock.
    worker.join();
    EXPECT_EQ(seenByWorker, nullptr);
    // Index 3 is still selected here although the worker chose 6.
    EXPECT_EQ(CurrentMoveFunction, Move_KYR_IA32_10);
}

}  // namespace
}  // namespace ostrel
