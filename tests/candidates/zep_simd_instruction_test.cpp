// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/disassembly.h"

namespace ostrel::test {
namespace {

struct InstructionCase {
    const char* routine;
    std::vector<std::string> uses;
    std::vector<std::string> avoids;
    friend void PrintTo(const InstructionCase& c, std::ostream* os) { *os << c.routine; }
};

class ZepSimdInstructions : public testing::TestWithParam<InstructionCase> {
protected:
    std::vector<Instruction> Code() const { return Disassembly::Candidates().Reachable(GetParam().routine); }
};

bool UsesMnemonicOn(const std::vector<Instruction>& code, const std::string& mnemonic,
                    const std::string& operand) {
    for (const Instruction& instruction : code)
        if (instruction.mnemonic == mnemonic && instruction.operands.find(operand) != std::string::npos)
            return true;
    return false;
}

TEST_P(ZepSimdInstructions, UsesItsNamedMoves) {
    const auto code = Code();
    for (const std::string& mnemonic : GetParam().uses)
        EXPECT_TRUE(UsesMnemonic(code, mnemonic)) << mnemonic << "\n" << Listing(code);
}

TEST_P(ZepSimdInstructions, AvoidsTheOtherVariantsMoves) {
    const auto code = Code();
    for (const std::string& mnemonic : GetParam().avoids)
        EXPECT_FALSE(UsesMnemonic(code, mnemonic)) << mnemonic << "\n" << Listing(code);
}

TEST_P(ZepSimdInstructions, UsesNoPrefetch) {
    for (const Instruction& instruction : Code())
        EXPECT_NE(instruction.mnemonic.rfind("prefetch", 0), 0u) << instruction.mnemonic;
}

TEST_P(ZepSimdInstructions, SmallMovesGoThroughAJumpTable) {
    const auto code = Code();
    EXPECT_TRUE(HasIndirectJump(code)) << Listing(code);
}

// Units of 8 are MOVQ through an XMM register, never a 64-bit general register.
// Register spills to the stack are not data moves.
TEST_P(ZepSimdInstructions, EightByteUnitsGoThroughXmm) {
    const auto code = Code();
    EXPECT_TRUE(UsesMnemonicOn(code, "movq", "%xmm")) << Listing(code);
    std::vector<Instruction> dataMoves;
    for (const Instruction& instruction : code)
        if (instruction.operands.find("(%rsp)") == std::string::npos) dataMoves.push_back(instruction);
    EXPECT_EQ(GeneralMemoryMoveWidths(dataMoves), (std::set<int>{1, 2, 4})) << Listing(dataMoves);
}

// Every routine that stores past the cache fences its stores.
TEST_P(ZepSimdInstructions, NonTemporalStoresAreFenced) {
    const Disassembly& library = Disassembly::Candidates();
    bool anyNonTemporal = false;
    for (const std::string& routine : library.ReachableRoutines(GetParam().routine)) {
        const auto code = library.Reachable(routine);
        if (!UsesMnemonic(code, "movntdq")) continue;
        anyNonTemporal = true;
        EXPECT_TRUE(UsesMnemonic(code, "sfence")) << routine;
    }
    EXPECT_TRUE(anyNonTemporal);
}

TEST_P(ZepSimdInstructions, NoMmxNorWiderVectorRegisters) {
    const auto code = Code();
    EXPECT_FALSE(UsesRegister(code, "%mm")) << Listing(code);
    EXPECT_FALSE(UsesRegister(code, "%ymm")) << Listing(code);
    EXPECT_FALSE(UsesRegister(code, "%zmm")) << Listing(code);
    EXPECT_FALSE(UsesMnemonic(code, "emms"));
}

TEST_P(ZepSimdInstructions, CallsNothingOutsideTheLibrary) {
    const Disassembly& library = Disassembly::Candidates();
    for (const Instruction& instruction : Code()) {
        if (instruction.target.empty()) continue;
        EXPECT_TRUE(library.Has(instruction.target)) << instruction.target;
    }
}

INSTANTIATE_TEST_SUITE_P(
    ZepSimd, ZepSimdInstructions,
    testing::Values(
        // MOVAPS in the aligned loops and the backward stores, MOVUPS in the
        // middle band and the backward loads, MOVDQU in the table and the
        // unaligned loops, MOVDQA stores after unaligned loads and aligned
        // non-temporal loads, MOVQ units of 8.
        InstructionCase{"Move_ZEP_SSE2_3",
                        {"movaps", "movups", "movdqa", "movdqu", "movq", "movntdq", "sfence"},
                        {"lddqu"}},
        // LDDQU for every unaligned load of its own loops; MOVDQU only in the table.
        InstructionCase{"Move_ZEP_SSE3_1",
                        {"lddqu", "movaps", "movdqa", "movdqu", "movq", "movntdq", "sfence"},
                        {"movups"}}),
    [](const auto& info) { return std::string(info.param.routine); });

}  // namespace
}  // namespace ostrel::test
