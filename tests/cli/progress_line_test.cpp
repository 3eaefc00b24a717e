// SPDX-License-Identifier: Apache-2.0
#include "cli/progress_line.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "cli/console_view.h"

namespace ostrel {
namespace {

// Compares, byte for byte, what ProgressLine writes to a temporary file in its plain and its
// terminal mode, and how FittedLine shortens a line. ConsoleView stands in front of it in some
// tests and joins candidate, counts and status into one text. Written rewinds the stream and reads
// it from the start, so a test calls it after its last output.
std::string Written(std::FILE* stream) {
    std::rewind(stream);
    std::string text;
    for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) text += static_cast<char>(c);
    return text;
}

class ProgressLineTest : public testing::Test {
  protected:
    // Closed in the destructor, after the test body has ended and its local ProgressLine objects,
    // which hold this pointer, are gone.
    ~ProgressLineTest() override { std::fclose(stream); }
    std::FILE* stream = std::tmpfile();
};

TEST_F(ProgressLineTest, PlainLinesForEachNewTextButNotForCounts) {
    ProgressLine progress(stream, false);
    ConsoleView view(&progress);
    view.SetProgressCandidate("Move_RTL_IA32_1", 1, 2);
    view.SetStatusText("Validate17 Running");
    // The same text again adds no line, and neither do the two count calls after it.
    view.SetStatusText("Validate17 Running");
    view.SetProgressMax(10);
    view.SetProgressPosition(3);
    view.SetStatusText("Finished");
    progress.Print("Move_RTL_IA32_1\tPassed");
    progress.Finish();
    EXPECT_EQ(Written(stream),
              "Move_RTL_IA32_1 (1/2): Validate17 Running\nMove_RTL_IA32_1 (1/2): Finished\n"
              "Move_RTL_IA32_1\tPassed\n");
}

TEST_F(ProgressLineTest, OnATerminalOneLineRewritesItselfAtAGentlePace) {
    using namespace std::chrono_literals;
    std::chrono::steady_clock::time_point now{};
    // The clock is passed in and reads now by reference, so the test moves time forward without
    // sleeping.
    ProgressLine progress(stream, true, 0, [&] { return now; });
    progress.Show("first");
    now += 249ms;
    progress.Show("too soon", true);  // within a quarter second: not drawn
    // 249 + 1 = 250 ms: the quarter second itself is already enough for the next drawing.
    now += 1ms;
    progress.Show("second", true);
    now += 300ms;
    progress.Show("second", true);  // unchanged: not drawn again
    progress.Print("a result");
    progress.Show("third");
    progress.Finish();
    // "\r" goes back to the first column and "\033[K" erases to the end of the line. Print clears
    // the drawn line this way before it writes its result.
    EXPECT_EQ(Written(stream), "first\r\033[Ksecond\r\033[Ka result\nthird\r\033[K");
}

// An interrupted run leaves its last progress on a line of its own.
TEST_F(ProgressLineTest, EndLineKeepsTheLineAndEndsIt) {
    ProgressLine progress(stream, true);
    progress.Show("Validating: 3/19 done");
    progress.EndLine();
    progress.EndLine();  // nothing drawn: nothing to end
    EXPECT_EQ(Written(stream), "Validating: 3/19 done\n");
    std::FILE* plain = std::tmpfile();
    ProgressLine lines(plain, false);
    lines.Show("Validating: 3/19 done");
    lines.EndLine();
    // In plain mode Show has already ended its line, so EndLine must not add an empty one.
    EXPECT_EQ(Written(plain), "Validating: 3/19 done\n");
    std::fclose(plain);
}

TEST_F(ProgressLineTest, OnANarrowTerminalTheNameIsShortenedAndTheCountsStay) {
    ProgressLine progress(stream, true, 40);
    ConsoleView view(&progress);
    // The run is passed counting from 0 and shown counting from 1: 1 of 9 becomes "run 2/9".
    view.SetProgressCandidate("Move_A_Rather_Long_Library_Name_1", 14, 131, 1, 9);
    view.SetStatusText("Sub 1");
    progress.Finish();
    // 39 columns: the last one would wrap.
    EXPECT_EQ(Written(stream), "Move_...Name_1 (14/131, run 2/9): Sub 1\r\033[K");
}

// nameLength counts the characters of the name at the start of text. countLength counts those of
// the count at its end with the blank before it: " 3/4" is 4. Zero means that there is no such
// part.
struct FitCase {
    const char* name;
    std::string text;
    size_t nameLength, countLength, width;
    std::string fitted;
};

class FittedLineTest : public testing::TestWithParam<FitCase> {};

TEST_P(FittedLineTest, Fits) {
    const FitCase& c = GetParam();
    EXPECT_EQ(FittedLine(c.text, c.nameLength, c.countLength, c.width), c.fitted);
    // Checks the limit apart from the expected text, so a case whose own expectation is too long
    // fails as well.
    EXPECT_LE(FittedLine(c.text, c.nameLength, c.countLength, c.width).size(), c.width);
}

// The name gives way first, then the status, and the count stays: 9 for "Mov...2_1", 8 for "
// (1/19):", 17 for " Validating Array" and 15 for the count fill the 49 columns. A count wider
// than the line is given up, and the text is cut at its end.
INSTANTIATE_TEST_SUITE_P(
    ProgressLine, FittedLineTest,
    testing::Values(
        FitCase{"ShortEnough", "Move_X (1/2): a", 6, 0, 15, "Move_X (1/2): a"},
        FitCase{"NameShortened", "Move_KYR_SSE2_10 (14/131): a 3/4", 16, 4, 28,
                "Move...E2_10 (14/131): a 3/4"},
        FitCase{"NameAtItsShortestThenTheStatusCut",
                "Move_RTL_IA32_1 (1/19): Validating Array copy 184222/1100000", 15, 15, 49,
                "Mov...2_1 (1/19): Validating Array 184222/1100000"},
        FitCase{"ShortNameKeptEndCut", "Move_X (1/2): abc", 6, 0, 10, "Move_X (1/"},
        FitCase{"CountWiderThanTheLine", "Move_X (1/2): a 123456/1100000", 6, 15, 10,
                "Move_X (1/"},
        FitCase{"NoName", "Validating: 3/19 done, running A B", 0, 0, 21,
                "Validating: 3/19 done"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel
