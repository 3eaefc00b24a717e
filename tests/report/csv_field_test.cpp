// SPDX-License-Identifier: Apache-2.0
#include "report/csv_field.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

// Checks how one text becomes one CSV field and how such fields are joined to a row. Each case
// pairs a text with the exact field expected for it, and the parameterised test compares the two
// through CsvField. A second test sends the same kinds of text through AppendCsvRow, where the
// commas and line ends are added.
struct FieldCase {
    const char* name;
    std::string text;
    std::string field;
};

class CsvFieldOf : public testing::TestWithParam<FieldCase> {};

TEST_P(CsvFieldOf, QuotesWhatNeedsItAndDisarmsFormulas) {
    EXPECT_EQ(CsvField(GetParam().text), GetParam().field);
}

// Both rules can apply to one text: the Formula case gets its apostrophe inside the quotes that
// its own quote characters make necessary.
INSTANTIATE_TEST_SUITE_P(
    Fields, CsvFieldOf,
    testing::Values(FieldCase{"Plain", "Move_KYR_SSE2_10", "Move_KYR_SSE2_10"},
                    FieldCase{"Empty", "", ""}, FieldCase{"Separator", "a,b", "\"a,b\""},
                    FieldCase{"Quote", "say \"hi\"", "\"say \"\"hi\"\"\""},
                    FieldCase{"LineEnd", "a\nb", "\"a\nb\""},
                    FieldCase{"Formula", "=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
                    FieldCase{"Plus", "+1+1", "'+1+1"}, FieldCase{"At", "@SUM(A1)", "'@SUM(A1)"},
                    FieldCase{"Minus", "-cmd", "'-cmd"},
                    FieldCase{"NegativeNumber", "-4.5", "-4.5"},
                    FieldCase{"NegativeExponent", "-1.25e-05", "-1.25e-05"},
                    // Only a plain decimal number passes as one.
                    FieldCase{"MinusInfinity", "-inf", "'-inf"},
                    FieldCase{"MinusNan", "-nan", "'-nan"},
                    FieldCase{"MinusHexadecimal", "-0x1p3", "'-0x1p3"},
                    FieldCase{"MinusPointAlone", "-.", "'-."},
                    FieldCase{"PlusExponentCut", "+1e", "'+1e"}, FieldCase{"Tab", "\tx", "'\tx"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel

namespace ostrel {
namespace {

// Every results table is written row by row through the one field writer.
TEST(CsvRow, FieldsAsCsvFieldHasThemBetweenCommasThenTheLineEnd) {
    std::string out;
    AppendCsvRow(out, {"Move_A", "", "a,b", "=1+1", "-4.5"});
    // Appends to the same string, and the given line end takes the place of the CR LF that the
    // first row got.
    AppendCsvRow(out, {"x"}, "\n");
    EXPECT_EQ(out, "Move_A,,\"a,b\",'=1+1,-4.5\r\nx\n");
}

}  // namespace
}  // namespace ostrel
