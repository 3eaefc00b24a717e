// SPDX-License-Identifier: Apache-2.0
// glibc's memmove behind the candidate signature adds nothing a caller would not: the
// arguments swapped, the count widened, a jump through the GOT.
#include <gtest/gtest.h>

#include "tests/support/disassembly.h"

namespace ostrel::test {
namespace {

TEST(ExampleMemmoveEntry, SwapsWidensAndJumpsWithoutABranchOrThePlt) {
    const Disassembly library = Disassembly::Of(OSTREL_EXAMPLE_LIBRARY);
    ASSERT_TRUE(library.Has("LibcMemmove"));
    const std::vector<Instruction>& code = library.Code("LibcMemmove");
    ASSERT_FALSE(code.empty());
    // Padding after the jump is no part of the entry.
    size_t last = 0;
    while (last < code.size() && code[last].mnemonic != "jmp") ++last;
    ASSERT_LT(last, code.size()) << Listing(code);
    EXPECT_TRUE(code[last].operands.starts_with("*") && code[last].operands.find("(%rip)") != std::string::npos)
        << "through the GOT: " << code[last].operands;
    EXPECT_LE(last, 8u) << Listing(code);
    for (size_t i = 0; i < last; ++i) {
        EXPECT_FALSE(code[i].mnemonic.starts_with("j")) << "a branch: " << Listing(code);
        EXPECT_FALSE(code[i].mnemonic.starts_with("call")) << Listing(code);
    }
}

}  // namespace
}  // namespace ostrel::test
