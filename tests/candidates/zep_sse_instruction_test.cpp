// SPDX-License-Identifier: Apache-2.0
// The instruction classes of Move_ZEP_SSE_1: MMX units and loops with EMMS,
// SSE only for the aligned-load, non-temporal-store loop, nothing of SSE2, no
// prefetch, small moves behind jump tables.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/support/disassembly.h"

namespace ostrel::test {
namespace {

const std::vector<Instruction>& Code() {
    static const auto code = Disassembly::Candidates().Reachable("Move_ZEP_SSE_1");
    return code;
}

// Mnemonics of the instructions that name a register of the given prefix.
std::set<std::string> MnemonicsOn(const std::string& registerPrefix) {
    std::set<std::string> mnemonics;
    for (const Instruction& instruction : Code())
        if (instruction.operands.find(registerPrefix) != std::string::npos)
            mnemonics.insert(instruction.mnemonic);
    return mnemonics;
}

TEST(ZepSseInstructions, MovesEightBytesThroughMmxAndEmptiesIt) {
    EXPECT_EQ(MnemonicsOn("%mm"), std::set<std::string>{"movq"}) << Listing(Code());
    EXPECT_TRUE(UsesMnemonic(Code(), "emms")) << Listing(Code());
}

TEST(ZepSseInstructions, SseOnlyForAlignedLoadsAndStreamingStores) {
    EXPECT_EQ(MnemonicsOn("%xmm"), (std::set<std::string>{"movaps", "movntps"})) << Listing(Code());
    EXPECT_FALSE(UsesRegister(Code(), "%ymm")) << Listing(Code());
}

TEST(ZepSseInstructions, NoSse2NoPrefetchNoStringMoves) {
    for (const char* mnemonic :
         {"movdqa", "movdqu", "movntdq", "movups", "movapd", "lddqu", "prefetchnta", "prefetcht0",
          "prefetcht1", "prefetcht2", "rep movsl", "rep movsb", "movsb", "movsl"})
        EXPECT_FALSE(UsesMnemonic(Code(), mnemonic)) << mnemonic;
}

TEST(ZepSseInstructions, StreamedStoresAreFenced) {
    EXPECT_TRUE(UsesMnemonic(Code(), "sfence")) << Listing(Code());
}

TEST(ZepSseInstructions, GeneralRegisterUnitsAreOneAndFourBytes) {
    EXPECT_EQ(GeneralMemoryMoveWidths(Code()), (std::set<int>{1, 4})) << Listing(Code());
}

// One table forward, one backward, each entry straight-line code.
TEST(ZepSseInstructions, SmallMovesThroughTwoJumpTables) {
    int tables = 0;
    for (const std::string& routine : Disassembly::Candidates().ReachableRoutines("Move_ZEP_SSE_1"))
        tables += HasIndirectJump(Disassembly::Candidates().Reachable(routine)) &&
                  Disassembly::Candidates().ReachableRoutines(routine).size() == 1;
    EXPECT_EQ(tables, 2) << Listing(Code());
    for (const Instruction& instruction : Code())
        EXPECT_TRUE(instruction.target.empty() || Disassembly::Candidates().Has(instruction.target))
            << "leaves the library: " << instruction.mnemonic << " " << instruction.target;
}

}  // namespace
}  // namespace ostrel::test
