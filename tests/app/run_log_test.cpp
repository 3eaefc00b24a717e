// SPDX-License-Identifier: Apache-2.0
#include "app/run_log.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/clear_results.h"
#include "platform/file_lock.h"
#include "platform/locale_text.h"
#include "platform/text_file.h"
#include "tests/support/recording_view.h"

namespace ostrel {
namespace {

// In the header the first three values go into the first line and the others into the second,
// where the last two are joined by " / ".
const LogEnvironment kEnvironment{"ostrel", "9.4.1", "R- Q- O+", "Debian GNU/Linux 12 (bookworm) (Linux.6.1.0) 13-amd64",
                                  "AMD EPYC", "AMD MMX SSE SSE2 SSE3"};

// A clock that stands still makes the header predictable. The expected text is built with the same
// date and time functions, so the tests hold in any time zone and locale.
std::time_t FixedClock() { return 1'766'400'000; }

TEST(RunLog, HeaderLinesWithTheirQuotesAndBlanks) {
    const auto lines = LogHeaderLines("validation", kEnvironment, FixedClock);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[" + ShortDateText(FixedClock()) + " " + LongTimeText(FixedClock()) +
                            "] Running \"ostrel\" validation version 9.4.1 with compiler settings: "
                            "\"R- Q- O+\".");
    EXPECT_EQ(lines[1],
              "OS: \"Debian GNU/Linux 12 (bookworm) (Linux.6.1.0) 13-amd64\". CPU :\"AMD EPYC / AMD "
              "MMX SSE SSE2 SSE3\".");
}

TEST(RunLog, DateIsReadBeforeTime) {
    int reads = 0;
    // Two readings an hour apart: the time in the header must come from the second. With a single
    // reading, a run started just before midnight could not show this order.
    std::time_t readings[2] = {FixedClock(), FixedClock() + 3600};
    const auto lines = LogHeaderLines("benchmark", kEnvironment, [&] { return readings[reads++]; });
    EXPECT_EQ(reads, 2);
    EXPECT_NE(lines[0].find(LongTimeText(readings[1]) + "] Running \"ostrel\" benchmark"), std::string::npos);
}

TEST(RunLog, BlocksAppendToTheFile) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("ostrel_runlog_" + std::to_string(getpid()) + ".txt"))
                                 .string();
    // A file left by an earlier process with the same id would add its lines to the counts below.
    DeleteFileQuietly(path);
    test::RecordingView view;
    view.AddReportLine("Move_RTL_IA32_1\tPassed");
    std::vector<std::string> logLines;
    AppendLogBlock(path, "validation", kEnvironment, view, logLines, FixedClock);
    auto lines = LoadLines(path);
    // One block is two header lines, the report's single line and an empty line that closes it.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "Move_RTL_IA32_1\tPassed");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(logLines, lines);

    view.AddReportLine("Move_RTL_PAS_1\tFailed");
    AppendLogBlock(path, "validation", kEnvironment, view, logLines, FixedClock);
    lines = LoadLines(path);
    // The view still holds its first line, so the second block has two headers, two report lines
    // and the blank: 4 + 5 = 9. Its headers are at 4 and 5, which puts the report at 6 and 7.
    ASSERT_EQ(lines.size(), 9u);
    // The first block must come through the second append unchanged.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
              std::vector<std::string>(logLines.begin(), logLines.begin() + 4));
    EXPECT_EQ(lines[6], "Move_RTL_IA32_1\tPassed");
    EXPECT_EQ(lines[7], "Move_RTL_PAS_1\tFailed");
    EXPECT_EQ(lines[8], "");
    DeleteFileQuietly(path);
}

TEST(RunLog, ConcurrentAppendsOfOtherProcessesLoseNoBlock) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("ostrel_runlog_race_" + std::to_string(getpid()) + ".txt"))
                                 .string();
    DeleteFileQuietly(path);
    // A slow description, as the real one is, widens the window between read and write.
    LogEnvironment slow = kEnvironment;
    slow.cpuDescription = DeferredText([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        return std::string("AMD EPYC");
    });
    constexpr int kWriters = 40;  // 20 pairs
    // The pipe serves as a starting signal. Nothing is ever written to it; each child waits in
    // read() until the last write end is closed, which makes the appends overlap as much as
    // possible.
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int writer = 0; writer < kWriters; ++writer) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child inherited a write end of its own. Kept open, it would hold back the end of
            // file that this child and the others wait for.
            close(start[1]);
            char go;
            (void)!read(start[0], &go, 1);  // all start when the pipe closes
            test::RecordingView view;
            view.AddReportLine("writer " + std::to_string(writer) + "\tPassed");
            std::vector<std::string> logLines;
            try {
                AppendLogBlock(path, "validation", slow, view, logLines, FixedClock);
            } catch (...) {
                // An exception must not escape into the copy of the test program in the child; the
                // exit code carries the failure to the parent.
                _exit(1);
            }
            // Leaves at once, without going on with the loop and forking further, and without
            // running the exit handlers or flushing the output buffers copied from the parent.
            _exit(0);
        }
        children.push_back(child);
    }
    close(start[0]);
    // Closes the parent's write end, which lets the children's reads return as soon as their own
    // copies are closed. It must come before the waiting below, or parent and children would wait
    // for each other.
    close(start[1]);
    for (const pid_t child : children) {
        int status = 0;
        // Every child has to be finished before the file is read, or a block still to come would
        // look like a lost one.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::vector<std::string> lines = LoadLines(path);
    // Four lines for each block, 160 in all; a block overwritten by another process makes the
    // number smaller.
    EXPECT_EQ(lines.size(), 4u * kWriters);
    // The total alone would not notice one block written twice in place of a lost one, so each
    // writer's line is counted.
    for (int writer = 0; writer < kWriters; ++writer)
        EXPECT_EQ(
            std::count(lines.begin(), lines.end(), "writer " + std::to_string(writer) + "\tPassed"),
            1)
            << writer;
    DeleteFileQuietly(path);
    // The lock is a file of its own with a name made from the log's, so deleting the log does not
    // remove it.
    DeleteFileQuietly(LockFileName(path));
}

TEST(ClearResults, EmptiesResultsButNotReportColourOrProgress) {
    test::RecordingView view;
    for (Control edit : {Control::RunTimeEdit, Control::ErrorEdit, Control::BestBenchmarkEdit,
                         Control::AllBenchmarkEdit, Control::SummedArraySizeEdit})
        view.SetEditText(edit, "x");
    view.AddSeriesPoint(Control::Series5, 1, 2, kMaroon);
    view.SetChartTitle("title");
    view.AddReportLine("line");
    // This, the report line, the progress and the status are set to values that can be told from
    // cleared ones, as the test must see that they survive.
    view.SetErrorEditColour(kRed);
    view.SetProgressPosition(7);
    view.SetStatusText("Finished");
    ClearResults(view);
    for (const auto& [edit, text] : view.texts) EXPECT_EQ(text, "") << static_cast<int>(edit);
    // The loop above passes over an edit that has no entry, so the number is checked as well.
    EXPECT_EQ(view.texts.size(), 20u);
    // Only Series5 was given a point; the others show that clearing an empty series leaves it
    // empty.
    for (Control series : {Control::Series1, Control::Series2, Control::Series3, Control::Series5})
        EXPECT_TRUE(view.series[series].empty());
    EXPECT_EQ(view.chartTitle, "");
    EXPECT_EQ(view.report.size(), 1u);
    EXPECT_EQ(view.errorColour, kRed);
    EXPECT_EQ(view.progressPosition, 7);
    EXPECT_EQ(view.status, "Finished");
}

}  // namespace
}  // namespace ostrel

#include "app/app_state.h"

namespace ostrel {
namespace {

TEST(AppState, FileNamesCarryVersionAndStem) {
    // The names are put together as Move_<version>_<kind>_<stem>.txt. The cache size is given in
    // KiB and kept in bytes: 2048 becomes 2,097,152.
    const AppState generic = MakeAppState("Blended_SSE2_Intel_F6_M15", "9.4.1", 2048, kEnvironment);
    EXPECT_EQ(generic.ValidationFileName, "Move_9.4.1_Validation_Blended_SSE2_Intel_F6_M15.txt");
    EXPECT_EQ(generic.BenchmarkFileName, "Move_9.4.1_Benchmark_Blended_SSE2_Intel_F6_M15.txt");
    EXPECT_EQ(generic.ResultsFileName, "Move_9.4.1_Results_Blended_SSE2_Intel_F6_M15.txt");
    EXPECT_EQ(generic.CacheSizeBytes, 2048 * 1024);
    EXPECT_EQ(generic.BestBenchmark, 0);
    EXPECT_TRUE(generic.LogLines.empty());
    EXPECT_EQ(MakeAppState("Yonah", "9.4.1", 0, kEnvironment).BenchmarkFileName,
              "Move_9.4.1_Benchmark_Yonah.txt");
}

}  // namespace
}  // namespace ostrel
