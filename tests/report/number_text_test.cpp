// SPDX-License-Identifier: Apache-2.0
#include "report/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "report/comparison.h"
#include "report/comparison_output.h"
#include "report/csv_writer.h"
#include "report/json_writer.h"
#include "tests/report/sample_run.h"
#include "tests/support/generated_locale.h"

namespace ostrel {
namespace {

// Checks that numbers become text without lost digits and whatever the locale of the process. The
// first test pins the number functions by themselves. The other two build small runs and follow
// their figures through CompareRuns into the written outputs, once under a locale with a decimal
// comma and once with a ratio too large for a double.
TEST(NumberText, EveryDigitOrTheExponentFormNeverCut) {
    EXPECT_EQ(FixedDecimals(2596.125, 1), "2596.1");
    EXPECT_EQ(FixedDecimals(145619.5, 0), "145620");
    EXPECT_EQ(FixedDecimals(999999999999999.0, 0), "999999999999999");
    // Written out in full this would take 309 digits, so the exponent form is used.
    EXPECT_EQ(FixedDecimals(1e308, 0), "1e+308");
    // Reading the text back must give the very same double, whichever form was chosen.
    EXPECT_EQ(std::stod(FixedDecimals(1.2345678901234567e20, 2)), 1.2345678901234567e20);
    EXPECT_EQ(FixedDecimals(std::numeric_limits<double>::infinity(), 2), "inf");
    EXPECT_EQ(ShortestText(0.1), "0.1");
    EXPECT_EQ(SignificantText(0.001L), "0.001");
    EXPECT_EQ(SignificantText(1.0L / 3), "0.333333333333333");
}

// The window's Qt sets the process's locale from the environment; no data output follows it.
TEST(NumberText, OutputsIgnoreAGermanLocale) {
    ASSERT_TRUE(test::GenerateLocale("de_DE.UTF-8", "de_DE"));
    const test::ProcessLocale comma("de_DE.UTF-8");
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    // Shows that the locale is in force; with a decimal point here, the checks below would pass
    // without testing anything.
    ASSERT_STREQ(probe, "1,5");

    const report::RunData data = report::test::SampleRun(1);
    const std::string csv = report::CsvText(data);
    // The commas around the number make the match a whole field. A decimal comma would split it in
    // two.
    EXPECT_NE(csv.find(",0.001,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",0.25\r\n"), std::string::npos) << csv;
    EXPECT_NO_THROW((void)nlohmann::json::parse(report::JsonText(data)));

    ostrel::Run run;
    run.source = "a.txt";
    run.clockMhz = "2596.1";
    run.ResultOf("Move_RTL_IA32_1")->sums = {1000.5};
    run.ResultOf("Move_KYR_SSE2_10")->sums = {1500};
    const Comparison comparison = CompareRuns({run}, std::string(kDefaultBaseline));
    EXPECT_NE(ComparisonCsvLines(comparison)[2].find(",2596.1,"), std::string::npos);
    // 1500 / 1000.5, with all its digits in the CSV; the text lines below round it to 1.50.
    EXPECT_NE(ComparisonCsvLines(comparison)[2].find(",1.4992503748125936,"), std::string::npos);
    bool ratioShown = false;
    for (const std::string& line : ComparisonTextLines(comparison))
        ratioShown = ratioShown || line.find("#1 1.50") != std::string::npos;
    EXPECT_TRUE(ratioShown);
    EXPECT_EQ(nlohmann::json::parse(ComparisonJsonText(comparison))["runs"][0]["clock_mhz"],
              2596.1);
}

TEST(NumberText, AnInfiniteRatioIsNoMissingOne) {
    ostrel::Run run;
    run.source = "a.json";
    // 1e300 / 1e-300 would be 1e600, beyond the largest double of about 1.8e308, so the ratio
    // becomes infinity.
    run.ResultOf("Move_RTL_IA32_1")->sums = {1e-300};
    run.ResultOf("Move_X_1")->sums = {1e300};
    const Comparison comparison = CompareRuns({run}, std::string(kDefaultBaseline));
    const auto json = nlohmann::json::parse(ComparisonJsonText(comparison));
    // JSON has no infinite number, and the library would write one as null, which reads like a
    // missing ratio. So it is written as a string.
    EXPECT_EQ(json["candidates"][1]["cells"][0]["ratio"], "inf");
    EXPECT_NE(ComparisonCsvLines(comparison)[2].find(",1e+300,1,1,inf,true"), std::string::npos)
        << ComparisonCsvLines(comparison)[2];
}

}  // namespace
}  // namespace ostrel
