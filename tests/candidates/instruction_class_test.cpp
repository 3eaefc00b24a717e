// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include "tests/support/disassembly.h"

namespace ostrel::test {
namespace {

// Checks the disassembled machine code of three reference moves for the kinds of instruction each
// may use. CodeOf gathers the code reachable from a routine, and the tests search it for calls,
// jumps, move widths and registers.
std::vector<Instruction> CodeOf(const std::string& routine) {
    return Disassembly::Candidates().Reachable(routine);
}

TEST(ReferenceInstructions, RtlIa32WrapsMemmove) {
    const auto code = CodeOf("Move_RTL_IA32_1");
    EXPECT_TRUE(CallsOutside(code, "memmove")) << Listing(code);
}

TEST(ReferenceInstructions, RtlPasMovesSingleBytesOnly) {
    const auto code = CodeOf("Move_RTL_PAS_1");
    // Comparing the whole set fails on a wider move and also when no byte move is found.
    EXPECT_EQ(GeneralMemoryMoveWidths(code), std::set<int>{1}) << Listing(code);
    EXPECT_FALSE(UsesMnemonic(code, "call")) << Listing(code);
}

TEST(ReferenceInstructions, QxUsesJumpTableAndStringMove) {
    const auto code = CodeOf("Move_QX_IA32_1");
    EXPECT_TRUE(HasIndirectJump(code)) << Listing(code);
    EXPECT_TRUE(UsesMnemonic(code, "rep movsl")) << Listing(code);
    EXPECT_FALSE(CallsOutside(code, "memmove"));
    EXPECT_EQ(GeneralMemoryMoveWidths(code), (std::set<int>{1, 4})) << Listing(code);
}

TEST(ReferenceInstructions, NoVectorRegisters) {
    for (const char* routine : {"Move_RTL_IA32_1", "Move_RTL_PAS_1", "Move_QX_IA32_1"}) {
        const auto code = CodeOf(routine);
        EXPECT_FALSE(UsesRegister(code, "%xmm")) << routine;
        EXPECT_FALSE(UsesRegister(code, "%ymm")) << routine;
        // The percent sign matters: "%mm" does not occur inside "%xmm0" or "%ymm0".
        EXPECT_FALSE(UsesRegister(code, "%mm")) << routine;
    }
}

TEST(Disassembly, FollowsInternalRoutines) {
    const auto routines = Disassembly::Candidates().ReachableRoutines("Move_QX_IA32_1");
    // If only the entry routine were followed, the checks for absent instructions could pass
    // without seeing the small moves.
    EXPECT_GT(routines.size(), 1u) << "the small moves are separate routines";
}

}  // namespace
}  // namespace ostrel::test
