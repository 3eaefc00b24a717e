// SPDX-License-Identifier: Apache-2.0
// The instruction classes of the ZEP portable and IA32 moves, as built.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/disassembly.h"

namespace ostrel::test {
namespace {

struct Expected {
    const char* name;
    bool x87Chunks;            // 8-byte chunks as fildll/fistpll
    bool jumpTable;            // straight-line small moves behind a jump table
    std::set<int> moveWidths;  // general-register memory moves
};
void PrintTo(const Expected& expected, std::ostream* out) { *out << expected.name; }

const Expected kExpected[] = {
    {"Move_ZEP_Pas_16", false, false, {1, 4}},
    {"Move_ZEP_Pas_37", false, true, {1, 4}},
    {"Move_ZEP_Pas_38", false, true, {1, 4}},
    {"Move_ZEP_IA32_1", true, true, {1, 2, 4}},
    {"Move_ZEP_IA32_2", true, true, {1, 2, 4}},
    {"Move_ZEP_IA32_4", true, true, {1, 2, 4}},
    {"Move_ZEP_IA32_5", true, false, {1, 4}},
};

bool IsX87(const Instruction& instruction) { return instruction.mnemonic[0] == 'f'; }

class ZepInstructions : public testing::TestWithParam<Expected> {};

// One self-contained routine: no call, no jump into another routine, no vector
// register. The only wider-than-32-bit moves are the x87 64-bit integer transfers.
TEST_P(ZepInstructions, UsesTheNamedInstructionClassesOnly) {
    const Expected& expected = GetParam();
    const Disassembly& library = Disassembly::Candidates();
    const auto code = library.Reachable(expected.name);
    EXPECT_EQ(library.ReachableRoutines(expected.name), std::set<std::string>{expected.name});
    EXPECT_FALSE(UsesMnemonic(code, "call")) << Listing(code);
    for (const char* vector : {"%xmm", "%ymm", "%zmm", "%mm"})
        EXPECT_FALSE(UsesRegister(code, vector)) << vector << "\n" << Listing(code);
    EXPECT_EQ(GeneralMemoryMoveWidths(code), expected.moveWidths) << Listing(code);
    EXPECT_EQ(HasIndirectJump(code), expected.jumpTable) << Listing(code);
    if (expected.x87Chunks) {
        EXPECT_TRUE(UsesMnemonic(code, "fildll")) << Listing(code);
        EXPECT_TRUE(UsesMnemonic(code, "fistpll")) << Listing(code);
        for (const Instruction& instruction : code)
            if (IsX87(instruction)) {
                EXPECT_TRUE(instruction.mnemonic == "fildll" || instruction.mnemonic == "fistpll")
                    << instruction.mnemonic;
            }
    } else {
        EXPECT_TRUE(std::none_of(code.begin(), code.end(), IsX87)) << Listing(code);
    }
}

INSTANTIATE_TEST_SUITE_P(Zep, ZepInstructions, testing::ValuesIn(kExpected),
                         [](const auto& info) { return std::string(info.param.name); });

long FildCount(const std::string& routine) {
    const auto code = Disassembly::Candidates().Reachable(routine);
    return std::count_if(code.begin(), code.end(),
                         [](const Instruction& i) { return i.mnemonic == "fildll"; });
}

// IA32_4 differs from IA32_2 only in moving backward chunks through the x87 unit too.
TEST(ZepIa32Instructions, OnlyIa32_4MovesBackwardChunksThroughX87) {
    EXPECT_GT(FildCount("Move_ZEP_IA32_4"), FildCount("Move_ZEP_IA32_2"));
    EXPECT_EQ(FildCount("Move_ZEP_IA32_1"), FildCount("Move_ZEP_IA32_2"));
}

// Mnemonics without the alignment padding, which depends on where a routine starts.
std::vector<std::string> MnemonicsOf(const std::string& routine) {
    std::vector<std::string> mnemonics;
    for (const Instruction& i : Disassembly::Candidates().Reachable(routine)) {
        const bool padding = i.mnemonic.find("nop") != std::string::npos ||
                             (i.mnemonic == "xchg" && i.operands == "%ax,%ax");
        if (!padding) mnemonics.push_back(i.mnemonic);
    }
    return mnemonics;
}

// Pas_37 and Pas_38 are separate registry entries with their own timings: the
// same algorithm in two bodies, which the compiler must not fold into one
// (UsesTheNamedInstructionClassesOnly shows that neither reaches the other).
TEST(ZepPasInstructions, Pas37AndPas38EachHaveTheirOwnBody) {
    const auto first = MnemonicsOf("Move_ZEP_Pas_37");
    EXPECT_GT(first.size(), 100u) << "the 32 straight-line cases alone are longer";
    EXPECT_EQ(first, MnemonicsOf("Move_ZEP_Pas_38"));
}

}  // namespace
}  // namespace ostrel::test
