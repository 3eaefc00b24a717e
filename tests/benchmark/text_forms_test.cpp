// SPDX-License-Identifier: Apache-2.0
#include "benchmark/text_forms.h"
#include "tests/support/case_names.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

#include "tests/support/generated_locale.h"

namespace ostrel {
namespace {

// Checks that FixedText writes a number in plain notation with the requested decimals and the
// caller's separator. FixedCase rows feed the parameterized test, which covers rounding and zero
// padding; the plain tests cover other separators and a process locale that prints commas.
struct FixedCase {
    long double value;
    int decimals;
    const char* text;
};

class FixedTextOf : public testing::TestWithParam<FixedCase> {};

TEST_P(FixedTextOf, PlainNotationWithNineSignificantDigits) {
    const FixedCase& c = GetParam();
    EXPECT_EQ(FixedText(c.value, c.decimals, "."), c.text);
}

// Digits past the ninth significant one become zeros, but the requested decimals are still
// written: 123456789012 with two decimals gives 123456789000.00. A carry may add a digit, as when
// 999.96 becomes 1000.0.
INSTANTIATE_TEST_SUITE_P(
    Cases, FixedTextOf,
    testing::Values(FixedCase{0, 0, "0"}, FixedCase{0, 1, "0.0"}, FixedCase{12.34L, 1, "12.3"},
                    FixedCase{0.05L, 1, "0.1"}, FixedCase{0.04L, 1, "0.0"}, FixedCase{7, 1, "7.0"},
                    FixedCase{999.96L, 1, "1000.0"}, FixedCase{1582.81L, 0, "1583"},
                    FixedCase{14483.928680419921875L, 0, "14484"}, FixedCase{2.5L, 0, "2"},
                    FixedCase{3.5L, 0, "4"},                   // exact halves: to even
                    FixedCase{12345678.96L, 1, "12345679.0"},  // the 9th digit is the last
                    FixedCase{123456789.4L, 1, "123456789.0"},
                    FixedCase{999999999.7L, 0, "1000000000"},
                    FixedCase{1234567891.0L, 0, "1234567890"},
                    FixedCase{123456789012.0L, 2, "123456789000.00"},
                    FixedCase{0.000123456789L, 9, "0.000123457"}),
    test::NamedBy([](const auto& c) { return std::string(c.text); }));

TEST(FixedText, UsesTheGivenDecimalSeparator) {
    EXPECT_EQ(FixedText(12.5L, 1, ","), "12,5");
    EXPECT_EQ(FixedText(1234567.0L, 0, ","), "1234567");
    EXPECT_EQ(FixedText(0, 1, ","), "0,0");
    // 0.25 is exact in binary, so this is a true tie and goes to the even 2.
    EXPECT_EQ(FixedText(0.25L, 1, DecimalSeparator()), "0" + DecimalSeparator() + "2");
    EXPECT_EQ(FixedText(12.5L, 1, "\u066B"), "12\u066B5");  // two bytes in UTF-8
    EXPECT_EQ(FixedText(0, 2, "\u066B"), "0\u066B00");
}

// Qt sets the process's locale from the environment; the text must not follow it.
TEST(FixedText, IgnoresTheProcessLocale) {
    ASSERT_TRUE(test::GenerateLocale("de_DE.UTF-8", "de_DE"));
    const test::ProcessLocale comma("de_DE.UTF-8");
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    // Shows that the comma locale is in force; otherwise the checks below could not tell whether
    // FixedText ignores it.
    ASSERT_STREQ(probe, "1,5");
    // A tie at the ninth digit: 999999999 is odd, so it rounds up and gains a digit.
    EXPECT_EQ(FixedText(999999999.5L, 0, ","), "1000000000");
    EXPECT_EQ(FixedText(1234567891.0L, 2, ","), "1234567890,00");
    EXPECT_EQ(FixedText(12.25L, 1, "."), "12.2");
}

}  // namespace
}  // namespace ostrel
