#include "cli/progress_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "cli/console_view.h"

namespace ostrel {
namespace {

std::string Written(std::FILE* stream) {
    std::rewind(stream);
    std::string text;
    for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) text += static_cast<char>(c);
    return text;
}

class ProgressLineTest : public testing::Test {
  protected:
    ~ProgressLineTest() override { std::fclose(stream); }
    std::FILE* stream = std::tmpfile();
};

TEST_F(ProgressLineTest, PlainLinesForEachNewTextButNotForCounts) {
    ProgressLine progress(stream, false);
    ConsoleView view(&progress);
    view.SetProgressPrefix("Move_RTL_IA32_1 (1/2)");
    view.SetStatusText("Validate17 Running");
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
    ProgressLine progress(stream, true);
    progress.Show("first");
    progress.Show("too soon", true);  // within a quarter second: not drawn
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    progress.Show("second", true);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    progress.Show("second", true);  // unchanged: not drawn again
    progress.Print("a result");
    progress.Show("third");
    progress.Finish();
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
    EXPECT_EQ(Written(plain), "Validating: 3/19 done\n");
    std::fclose(plain);
}

}  // namespace
}  // namespace ostrel
