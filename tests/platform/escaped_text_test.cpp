// SPDX-License-Identifier: Apache-2.0
#include "platform/escaped_text.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

// Checks how raw bytes are made printable: valid UTF-8 stays as it is, while malformed bytes,
// control characters and backslashes come out escaped. Each case pairs an input with its expected
// text, and one parameterized test compares them. A separate test covers the width count.
struct EscapeCase {
    std::string name;
    std::string input;
    std::string shown;
};

class Escaped : public testing::TestWithParam<EscapeCase> {};

TEST_P(Escaped, KeepsValidUtf8AndEscapesTheRest) {
    EXPECT_EQ(EscapedText(GetParam().input), GetParam().shown);
}

// The backslash is doubled so that a literal \xFF in the input cannot be mistaken for an escaped
// byte. C1Control splits its literals because a hex escape would otherwise swallow the 1 that
// follows.
INSTANTIATE_TEST_SUITE_P(
    Texts, Escaped,
    testing::Values(EscapeCase{"Ascii", "Move_KYR_SSE2_10", "Move_KYR_SSE2_10"},
                    EscapeCase{"ValidMultibyte", "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
                               "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
                    EscapeCase{"Latin1Byte", "Caf\xE9", "Caf\\xE9"},
                    EscapeCase{"Overlong", "\xC0\xAF", "\\xC0\\xAF"},
                    EscapeCase{"Surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
                    EscapeCase{"AboveUnicode", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
                    EscapeCase{"CutSequence", "ab\xE2\x82", "ab\\xE2\\x82"},
                    EscapeCase{"TerminalEscape", "\x1B[2J\t", "\\x1B[2J\\x09"},
                    EscapeCase{"C1Control",
                               "\xC2\x9B"
                               "1m",
                               "\\xC2\\x9B"
                               "1m"},
                    EscapeCase{"Delete", "\x7F", "\\x7F"},
                    EscapeCase{"Backslash", "a\\xFF", "a\\\\xFF"}),
    [](const testing::TestParamInfo<EscapeCase>& info) { return info.param.name; });

TEST(DisplayWidth, CountsCodePoints) {
    // Five bytes but four code points, as the last letter takes two bytes.
    EXPECT_EQ(DisplayWidth("Caf\xC3\xA9"), 4u);
    EXPECT_EQ(DisplayWidth(""), 0u);
}

}  // namespace
}  // namespace ostrel
