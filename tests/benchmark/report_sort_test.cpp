// SPDX-License-Identifier: Apache-2.0
#include "benchmark/report_sort.h"

#include <gtest/gtest.h>

#include "tests/support/recording_view.h"
#include "tests/support/case_names.h"

namespace ostrel {
namespace {

// Pins down how lines of the benchmark report are read and ordered. FindNthChar locates tabs,
// SortKey turns one tab-separated column into a number, and SortReport and SortReportByColumn put
// the view's lines in descending order of that number. The first two are checked with tables of
// cases, the sorting with a RecordingView whose report is loaded by Page, sorted in place and
// compared line by line. Text that does not read as a number has the key 0, and lines with equal
// keys keep their order; the sorting tests combine both rules.
struct NthCase {
    const char* text;
    int n;
    int position;
};

TEST(FindNthChar, OneBasedPositionOrMinusOne) {
    // In "a\tb\t" the tabs stand at positions 2 and 4, counted from 1. Asking for more tabs than
    // the text has gives -1, and so does n = 0.
    const NthCase cases[] = {{"", 1, -1},      {"a\tb", 1, 2}, {"a\tb", 2, -1}, {"a\tb\t", 2, 4},
                             {"\t\t\t", 3, 3}, {"\t", 1, 1},   {"abc", 1, -1},  {"a\tb\tc", 0, -1}};
    for (const NthCase& c : cases)
        EXPECT_EQ(FindNthChar(c.text, '\t', c.n), c.position) << c.text << c.n;
}

struct KeyCase {
    const char* line;
    int column;
    const char* separator;
    double key;
};

class SortKeyOf : public testing::TestWithParam<KeyCase> {};

TEST_P(SortKeyOf, ReadsTheColumn) {
    const KeyCase& c = GetParam();
    // The comparison is exact, which works because the fractional keys here (12.5) have an exact
    // binary form.
    EXPECT_EQ(SortKey(c.line, c.column, c.separator), c.key);
}

// Columns 1 to 5 lie between tab column + 1 and tab column + 2, so column 1 reads 12 and column 5
// reads 90. Column 6 is whatever follows the last tab, here 1000, however many tabs come before
// it.
constexpr const char* kLine = "Move_X\t0\t12\t34\t56\t78\t90\t1000";

INSTANTIATE_TEST_SUITE_P(
    Cases, SortKeyOf,
    testing::Values(KeyCase{kLine, 1, ".", 12}, KeyCase{kLine, 3, ".", 56},
                    KeyCase{kLine, 5, ".", 90}, KeyCase{kLine, 6, ".", 1000},
                    KeyCase{"1234", 6, ".", 1234},  // no tab: the whole line
                    KeyCase{"1234", 1, ".", 0}, KeyCase{"", 6, ".", 0}, KeyCase{"", 1, ".", 0},
                    KeyCase{"Move_X\tFailed", 6, ".", 0}, KeyCase{"Move_X\tPassed", 1, ".", 0},
                    KeyCase{"a\tb\t7\t", 1, ".", 7},  // the field ends at the final tab
                    KeyCase{"a\tb\t7", 1, ".", 0},    // no tab after it
                    KeyCase{"a\tb\t\t", 1, ".", 0}, KeyCase{"x\t0\t12.5\t", 1, ".", 12.5},
                    KeyCase{"x\t0\t12,5\t", 1, ",", 12.5}, KeyCase{"x\t0\t12,5\t", 1, ".", 0},
                    KeyCase{"x\t0\t12.5\t", 1, ",", 0}, KeyCase{"x\t1e3", 6, ".", 1000},
                    KeyCase{"x\t-4", 6, ".", -4}, KeyCase{"x\t+4", 6, ".", 4},
                    KeyCase{"x\tinf", 6, ".", 0}, KeyCase{"x\tnan", 6, ".", 0},
                    KeyCase{"x\t 4", 6, ".", 0}, KeyCase{"x\t4x", 6, ".", 0},
                    KeyCase{"x\t1.2.3", 6, ".", 0}, KeyCase{"x\t+-4", 6, ".", 0}),
    test::NamedBy([](const auto& c) { return "column " + std::to_string(c.column) + " " + c.separator + " " + c.line; }));

class SortTest : public testing::Test {
  protected:
    void Page(std::vector<std::string> lines) { view.report = std::move(lines); }
    test::RecordingView view;
};

// The other fields are the same on every line, so the order can depend only on sub3 (column 3) and
// sum (column 6).
std::string Bench(const std::string& name, const std::string& sub3, const std::string& sum) {
    return name + "\t0\t1\t2\t" + sub3 + "\t4\t5\t" + sum;
}

TEST_F(SortTest, LargestFirstByTheChosenColumn) {
    Page({Bench("a", "5", "30"), Bench("b", "9", "10"), Bench("c", "7", "20")});
    // SortReport takes a 0-based index, one less than SortKey's column: index 5 sorts by column 6,
    // the sum.
    SortReport(view, 5, ".");
    EXPECT_EQ(view.report, (std::vector<std::string>{Bench("a", "5", "30"), Bench("c", "7", "20"),
                                                     Bench("b", "9", "10")}));
    SortReport(view, 2, ".");  // "Subbenchmark 3": field 5
    EXPECT_EQ(view.report, (std::vector<std::string>{Bench("b", "9", "10"), Bench("c", "7", "20"),
                                                     Bench("a", "5", "30")}));
}

TEST_F(SortTest, EqualKeysKeepTheirOrder) {
    Page({Bench("a", "1", "5"), Bench("b", "1", "5"), Bench("c", "1", "7"), Bench("d", "1", "5")});
    // Three lines share the key 5, so c moves to the front and a, b, d must follow in the order
    // they were loaded.
    SortReportByColumn(view, 6, ".");
    EXPECT_EQ(view.report, (std::vector<std::string>{Bench("c", "1", "7"), Bench("a", "1", "5"),
                                                     Bench("b", "1", "5"), Bench("d", "1", "5")}));
}

TEST_F(SortTest, FailedAndPassedLinesSinkInOrder) {
    Page({"x\tFailed", Bench("a", "1", "10"), "y\tPassed", Bench("b", "1", "20"), "typed text",
          "z\tFailed"});
    // The four lines without a number have key 0 and so land below 20 and 10.
    SortReport(view, 5, ".");
    EXPECT_EQ(view.report,
              (std::vector<std::string>{Bench("b", "1", "20"), Bench("a", "1", "10"), "x\tFailed",
                                        "y\tPassed", "typed text", "z\tFailed"}));
}

TEST_F(SortTest, SumColumnReadsALineWithoutTabWhole) {
    Page({"5", Bench("a", "1", "3"), "10"});
    // The keys are 5, 3 and 10, because a line without a tab is its own last column.
    SortReport(view, 5, ".");
    EXPECT_EQ(view.report, (std::vector<std::string>{"10", "5", Bench("a", "1", "3")}));
}

TEST_F(SortTest, AnotherDecimalSeparatorCountsZero) {
    Page({"a\t1,5", "b\t1.25", "c\t0.5"});
    // With "." as separator the text 1,5 has key 0 and sinks below 1.25 and 0.5.
    SortReportByColumn(view, 6, ".");
    EXPECT_EQ(view.report, (std::vector<std::string>{"b\t1.25", "c\t0.5", "a\t1,5"}));
    // With "," it reads as 1.5 and rises, while the other two now share key 0 and stay as they
    // were.
    SortReportByColumn(view, 6, ",");
    EXPECT_EQ(view.report, (std::vector<std::string>{"a\t1,5", "b\t1.25", "c\t0.5"}));
}

TEST_F(SortTest, NoColumnSelectedOrShortPageDoesNothing) {
    // The smaller sum comes first, so a sort by the sum would swap the two lines and show.
    const std::vector<std::string> page = {Bench("a", "1", "1"), Bench("b", "2", "2")};
    for (int index : {-1, 6, 99}) {
        Page(page);
        SortReport(view, index, ".");
        EXPECT_EQ(view.report, page) << index;
    }
    for (std::vector<std::string> shortPage :
         {std::vector<std::string>{}, std::vector<std::string>{"x\t5"}}) {
        Page(shortPage);
        for (int index = -1; index <= 5; ++index) SortReport(view, index, ".");
        EXPECT_EQ(view.report, shortPage);
    }
}

}  // namespace
}  // namespace ostrel
