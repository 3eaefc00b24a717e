// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/disassembly.h"

namespace ostrel::test {
namespace {

std::vector<Instruction> CodeOf(const std::string& routine) {
    return Disassembly::Candidates().Reachable(routine);
}

// The routines a candidate reaches whose symbol contains part.
std::vector<std::string> ReachedRoutines(const std::string& candidate, const std::string& part) {
    std::vector<std::string> names;
    for (const std::string& name : Disassembly::Candidates().ReachableRoutines(candidate))
        if (name.find(part) != std::string::npos) names.push_back(name);
    return names;
}

bool IsVectorMove(const Instruction& instruction) {
    const std::string& m = instruction.mnemonic;
    return (m.rfind("mov", 0) == 0 || m == "lddqu") &&
           instruction.operands.find("%xmm") != std::string::npos &&
           instruction.operands.find('(') != std::string::npos;
}

// "L" for a vector load, "S" for a vector store, in code order.
std::string VectorMovePattern(const std::vector<Instruction>& code) {
    std::string pattern;
    for (const Instruction& instruction : code)
        if (IsVectorMove(instruction)) pattern += instruction.operands.rfind("%xmm", 0) == 0 ? 'S' : 'L';
    return pattern;
}

// Removes every occurrence of part from text and returns how many there were.
size_t EraseAll(std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) {
        text.erase(at, part.size());
        ++count;
    }
    return count;
}

TEST(KyrInstructions, PasMovesOnlyOneTwoAndFourBytes) {
    const auto code = CodeOf("Move_KYR_PAS_10");
    EXPECT_EQ(GeneralMemoryMoveWidths(code), (std::set<int>{1, 2, 4})) << Listing(code);
    EXPECT_FALSE(UsesRegister(code, "%xmm")) << Listing(code);
    EXPECT_FALSE(UsesRegister(code, "%mm")) << Listing(code);
    EXPECT_FALSE(UsesMnemonic(code, "call")) << Listing(code);
}

TEST(KyrInstructions, Ia32MovesEightBytesThroughTheX87Unit) {
    const auto code = CodeOf("Move_KYR_IA32_10");
    EXPECT_TRUE(UsesMnemonic(code, "fildll")) << Listing(code);
    EXPECT_TRUE(UsesMnemonic(code, "fistpll")) << Listing(code);
    // No plain 64-bit integer copy stands in for the x87 transfer.
    EXPECT_EQ(GeneralMemoryMoveWidths(code), (std::set<int>{1, 2, 4})) << Listing(code);
    EXPECT_FALSE(UsesRegister(code, "%xmm")) << Listing(code);
    EXPECT_FALSE(UsesRegister(code, "%mm")) << Listing(code);
}

TEST(KyrInstructions, MmxMovesThroughMmxRegistersAndEmptiesThem) {
    const auto code = CodeOf("Move_KYR_MMX_10");
    auto mmxMove = [](const Instruction& i) {
        return i.mnemonic == "movq" && i.operands.find("%mm") != std::string::npos;
    };
    EXPECT_TRUE(std::any_of(code.begin(), code.end(), mmxMove)) << Listing(code);
    for (int r = 0; r < 8; ++r)
        EXPECT_TRUE(UsesRegister(code, "%mm" + std::to_string(r))) << "large loop uses all eight";
    EXPECT_TRUE(UsesMnemonic(code, "emms")) << Listing(code);
    EXPECT_TRUE(UsesMnemonic(code, "rep movsl")) << Listing(code);
    EXPECT_TRUE(UsesMnemonic(code, "rep movsb")) << Listing(code);
    EXPECT_TRUE(UsesMnemonic(code, "fildll")) << "37 to 63 bytes go through the x87 loops";
    EXPECT_FALSE(UsesRegister(code, "%xmm")) << Listing(code);
}

struct SseClassCase {
    const char* candidate;
    std::vector<std::string> required;
    std::vector<std::string> forbidden;
};

void PrintTo(const SseClassCase& value, std::ostream* out) { *out << value.candidate; }

class KyrSseInstructions : public testing::TestWithParam<SseClassCase> {};

TEST_P(KyrSseInstructions, UsesTheInstructionClassesOfItsColumn) {
    const auto code = CodeOf(GetParam().candidate);
    for (const std::string& mnemonic : GetParam().required)
        EXPECT_TRUE(UsesMnemonic(code, mnemonic)) << mnemonic << "\n" << Listing(code);
    for (const std::string& mnemonic : GetParam().forbidden)
        EXPECT_FALSE(UsesMnemonic(code, mnemonic)) << mnemonic << "\n" << Listing(code);
    EXPECT_FALSE(UsesRegister(code, "%mm")) << Listing(code);
    EXPECT_FALSE(UsesRegister(code, "%ymm")) << Listing(code);
    EXPECT_TRUE(UsesMnemonic(code, "fildll")) << "up to 64 bytes go through the x87 loops";
}

// Each block mover has four loops (temporal or not, aligned loads or not), each
// moving two groups of four 16-byte loads followed by their four stores, and a
// loop of single units for the rest. The backward routine reads its tail unit,
// runs a loop that loads both units before storing them, and writes the tail unit.
TEST_P(KyrSseInstructions, LoadsBeforeStoresInEveryGroup) {
    const auto movers = ReachedRoutines(GetParam().candidate, "BlockMove");
    ASSERT_EQ(movers.size(), 1u);
    std::string blocks = VectorMovePattern(CodeOf(movers.front()));
    EXPECT_EQ(EraseAll(blocks, "LLLLSSSSLLLLSSSS"), 4u);
    EXPECT_EQ(blocks, "LS");
    size_t backwardRoutines = 0;
    for (const std::string& name : ReachedRoutines(GetParam().candidate, "MoveBackward")) {
        if (name.find("Fpu") != std::string::npos || name.find("Small") != std::string::npos)
            continue;
        ++backwardRoutines;
        EXPECT_EQ(VectorMovePattern(CodeOf(name)), "LLLSSS") << name;
    }
    EXPECT_EQ(backwardRoutines, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Kyr, KyrSseInstructions,
    testing::Values(
        SseClassCase{"Move_KYR_SSE_10",
                     {"movups", "movaps", "movntps", "prefetchnta", "sfence"},
                     {"movdqu", "movdqa", "movntdq", "lddqu"}},
        SseClassCase{"Move_KYR_SSE2_10",
                     {"movdqu", "movdqa", "movntdq", "prefetchnta", "sfence"},
                     {"movups", "movaps", "movntps", "lddqu"}},
        SseClassCase{"Move_KYR_SSE3_10",
                     {"lddqu", "movdqu", "movdqa", "movntdq", "prefetchnta", "sfence"},
                     {"movups", "movaps", "movntps"}}),
    [](const auto& info) { return std::string(info.param.candidate); });

// SSE3 loads from an unaligned source only with LDDQU: its MOVDQUs are the
// head and tail stores.
TEST(KyrInstructions, Sse3LoadsUnalignedOnlyWithLddqu) {
    const auto code = CodeOf("Move_KYR_SSE3_10");
    for (const Instruction& instruction : code) {
        if (instruction.mnemonic == "movdqu") {
            EXPECT_EQ(instruction.operands.rfind("%xmm", 0), 0u) << instruction.operands;
        }
    }
}

// The small moves are one sequence per count behind a jump table.
TEST(KyrInstructions, SmallMovesAreReachedThroughJumpTables) {
    for (const char* candidate : {"Move_KYR_IA32_10", "Move_KYR_MMX_10", "Move_KYR_SSE_10",
                                  "Move_KYR_SSE2_10", "Move_KYR_SSE3_10"}) {
        for (const char* table : {"SmallMoveForward", "SmallMoveBackward"}) {
            const auto found = ReachedRoutines(candidate, table);
            ASSERT_EQ(found.size(), 1u) << candidate << " " << table;
            const auto code = CodeOf(found.front());
            EXPECT_TRUE(HasIndirectJump(code)) << table << "\n" << Listing(code);
            EXPECT_FALSE(UsesMnemonic(code, "call")) << table;
            EXPECT_EQ(GeneralMemoryMoveWidths(code), (std::set<int>{1, 2, 4})) << table;
        }
    }
}

}  // namespace
}  // namespace ostrel::test
