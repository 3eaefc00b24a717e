// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include "candidates/candidates.h"
#include "tests/support/contract_kit.h"

namespace ostrel::test {
namespace {

struct ReferenceCase {
    const char* name;
    MoveFunction routine;
};

class ReferenceContract : public testing::TestWithParam<ReferenceCase> {};

TEST_P(ReferenceContract, MovesEveryLayoutCorrectly) {
    ContractOptions options;
    options.boundaryCounts = {19, 20, 255, 256, 257, 310, 1000, 4096, 4097};
    options.largeCounts = {200'000, 1 << 20};
    ExpectMoveContract(GetParam().routine, options);
}

INSTANTIATE_TEST_SUITE_P(Reference, ReferenceContract,
                         testing::Values(ReferenceCase{"Move_RTL_IA32_1", Move_RTL_IA32_1},
                                         ReferenceCase{"Move_RTL_PAS_1", Move_RTL_PAS_1},
                                         ReferenceCase{"Move_QX_IA32_1", Move_QX_IA32_1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The backward split of the QX move: at a distance of 256 the block loop does
// everything, above it the top part goes forward first, and a short rest goes
// through the small backward move.
TEST(QxBackward, SplitAtDistanceAbove256) {
    for (unsigned misalign = 0; misalign < 16; ++misalign) {
        EXPECT_EQ(CheckMove(Move_QX_IA32_1, 1000, misalign, 256), "");
        EXPECT_EQ(CheckMove(Move_QX_IA32_1, 1000, misalign, 257), "");
        EXPECT_EQ(CheckMove(Move_QX_IA32_1, 310, misalign, 300), "");
        EXPECT_EQ(CheckMove(Move_QX_IA32_1, 276, misalign, 257), "");
    }
}

}  // namespace
}  // namespace ostrel::test
