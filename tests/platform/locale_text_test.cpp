// SPDX-License-Identifier: Apache-2.0
#include "platform/locale_text.h"

#include <gtest/gtest.h>

#include <regex>

#include "platform/program_path.h"
#include "tests/support/generated_locale.h"

namespace ostrel {
namespace {

// The test runs under CTest's environment; the C or an English locale gives these shapes.
TEST(LocaleText, DateAndTimeHaveTheUsersShape) {
    const std::time_t when = 1'766'400'000;  // late December 2025
    const std::string date = ShortDateText(when);
    const std::string time = LongTimeText(when);
    EXPECT_TRUE(std::regex_search(date, std::regex(R"(\d{1,4}[./-]\d{1,2}[./-]\d{2,4})"))) << date;
    EXPECT_TRUE(std::regex_search(time, std::regex(R"(\d{1,2}:\d{2}:\d{2})"))) << time;
    EXPECT_NE(date.find("12"), std::string::npos) << date;
}

TEST(LocaleText, DecimalSeparatorOfTheEnvironment) {
    const std::string separator = DecimalSeparator();
    EXPECT_TRUE(separator == "." || separator == ",") << separator;
}

// A separator of two UTF-8 bytes is given whole. The user's locale is read
// once per process; CTest runs every test in a process of its own.
TEST(LocaleText, DecimalSeparatorOfSeveralBytesIsWhole) {
    ASSERT_TRUE(test::GenerateLocale("xx_XX.UTF-8", "de_DE", U'\u066B'));
    setenv("LC_ALL", "xx_XX.UTF-8", 1);
    EXPECT_EQ(DecimalSeparator(), "\u066B");
}

TEST(ProgramPath, FileNameWithoutDirectory) {
    EXPECT_EQ(ProgramFileName(), "platform_tests");
}

}  // namespace
}  // namespace ostrel
