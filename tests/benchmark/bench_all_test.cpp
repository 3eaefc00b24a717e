// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/run_log.h"
#include "benchmark/benchmark_commands.h"
#include "platform/text_file.h"
#include "tests/benchmark/bench_fixture.h"

namespace ostrel {
namespace {

using test::Event;

// Runs the benchmark-all handler against a recording view and a real log file, then checks the log
// text, the report order and the state of the window. Set-up points state.BenchmarkFileName into a
// temporary folder, and LogTools adds this constant clock so that header lines can be compared as
// text. The tests shorten the selector list where the full set of candidates is not needed.
std::time_t FixedClock() {
    return 1'766'400'000;
}

class BenchAllTest : public test::BenchFixture {
  protected:
    void SetUp() override {
        BenchFixture::SetUp();
        // The process id keeps test processes that run side by side out of each other's folder.
        folder = std::filesystem::temp_directory_path() /
                 ("ostrel_benchall_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        state.BenchmarkFileName = (folder / "Move_9.4.1_Benchmark_Test.txt").string();
        state.Environment = {"ostrel",   "9.4.1",      "O2", "Debian GNU/Linux 12",
                             "AMD EPYC", "AMD MMX SSE"};
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        BenchFixture::TearDown();
    }

    BenchTools LogTools() {
        BenchTools tools = Tools();
        tools.clock = FixedClock;
        return tools;
    }

    std::string RawLog() const {
        // Binary mode keeps the carriage returns, which the test of line ends needs to see.
        std::ifstream file(state.BenchmarkFileName, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::filesystem::path folder;
};

TEST_F(BenchAllTest, WithoutALogFileWritesOneBlock) {
    view.recordEvents = true;
    BenchmarkAllButtonClick(
        view, state, [] { return 5; }, LogTools());

    ASSERT_EQ(view.report.size(), 19u);
    const auto log = LoadLines(state.BenchmarkFileName);
    // Two header lines, one line for each of the 19 candidates and an empty closing line make 22.
    ASSERT_EQ(log.size(), 2u + 19u + 1u);
    const auto header = LogHeaderLines("benchmark", state.Environment, FixedClock);
    EXPECT_EQ(log[0], header[0]);
    EXPECT_EQ(log[1], header[1]);
    EXPECT_EQ(std::vector<std::string>(log.begin() + 2, log.end() - 1), view.report);
    EXPECT_EQ(log.back(), "");
    EXPECT_EQ(state.LogLines, log);

    EXPECT_EQ(view.events.front(), Event("caption", Control::BenchmarkAllButton, "Running"));
    EXPECT_EQ(view.captions[Control::BenchmarkAllButton], "Benchmark All");
    // The run leaves the last candidate selected, in the window as well as in CurrentMoveFunction.
    EXPECT_EQ(view.selectorIndex, 18);
    EXPECT_EQ(view.selectorText, "Move_ZEP_Pas_38");
    EXPECT_EQ(CurrentMoveFunction, Candidates()[18].routine);
    for (const std::string& line : view.report) {
        const auto fields = test::Fields(line);
        EXPECT_TRUE(fields.size() == 8 || (fields.size() == 2 && fields[1] == "Failed")) << line;
    }
    // The last field is the sum. The largest comes first, and equal neighbours are allowed.
    for (size_t i = 0; i + 1 < view.report.size(); ++i)
        EXPECT_GE(std::stod(test::Fields(view.report[i]).back()),
                  std::stod(test::Fields(view.report[i + 1]).back()));
}

TEST_F(BenchAllTest, KeepsAnExistingLogAndCopiesTheWholeReportPage) {
    {
        std::ofstream old(state.BenchmarkFileName, std::ios::binary);
        // Three old lines with mixed line ends, the last one empty. The handler must keep their
        // text but write each of them back with a carriage return and line feed.
        old << "old block line 1\nold block line 2\r\n\n";
    }
    view.selectorItems.resize(2);  // two candidates are enough here
    view.AddReportLine("Move_RTL_PAS_1\tPassed");
    BenchmarkAllButtonClick(
        view, state, [] { return 5; }, LogTools());

    const std::string raw = RawLog();
    EXPECT_TRUE(raw.starts_with("old block line 1\r\nold block line 2\r\n\r\n["))
        << raw.substr(0, 60);
    const auto log = LoadLines(state.BenchmarkFileName);
    // Three old lines, two header lines, three report lines and the empty closing line make nine,
    // so the new block starts at log[3].
    ASSERT_EQ(log.size(), 3u + 2u + 3u + 1u);
    EXPECT_EQ(log[3].find("Running \"ostrel\" benchmark version 9.4.1"), log[3].find(']') + 2);
    EXPECT_EQ(log[7], "Move_RTL_PAS_1\tPassed");  // the validation line sinks below both benchmarks
    EXPECT_EQ(log[8], "");
}

TEST_F(BenchAllTest, SortsAfterEachCandidate) {
    view.selectorItems.resize(2);
    view.AddReportLine("Low\t0\t0\t0\t0\t0\t0\t1");
    std::vector<std::string> topWhileSecondRuns;
    view.onProcessMessages = [&] {
        // Message handling gives a look into the middle of the run. Only the first look during the
        // second candidate counts; by then the first candidate must already have been sorted above
        // the line with sum 1.
        if (view.selectorIndex == 1 && topWhileSecondRuns.empty())
            topWhileSecondRuns.push_back(view.report[0]);
    };
    BenchmarkAllButtonClick(
        view, state, [] { return 5; }, LogTools());
    ASSERT_EQ(topWhileSecondRuns.size(), 1u);
    EXPECT_TRUE(topWhileSecondRuns[0].starts_with("Move_RTL_IA32_1\t")) << topWhileSecondRuns[0];
}

TEST_F(BenchAllTest, ClearsTheResultsBeforeEachCandidate) {
    view.selectorItems.resize(1);
    view.SetEditText(Control::AllBenchmarkEdit, "12;34");
    BenchmarkAllButtonClick(
        view, state, [] { return 5; }, LogTools());
    // A run appends its sum to this field after a semicolon, so equality with the single sum shows
    // that the old text was removed first.
    EXPECT_EQ(view.EditText(Control::AllBenchmarkEdit), view.EditText(Control::BenchmarkEdit));
}

TEST_F(BenchAllTest, ALogThatCannotBeWrittenLeavesThroughTheException) {
    view.selectorItems.resize(1);
    // The folder "missing" is not created, so the log file cannot be opened for writing.
    state.BenchmarkFileName = (folder / "missing" / "log.txt").string();
    EXPECT_ANY_THROW(BenchmarkAllButtonClick(
        view, state, [] { return 5; }, LogTools()));
    // The caption must be restored even though the exception leaves the handler, and the finished
    // candidate keeps its report line.
    EXPECT_EQ(view.captions[Control::BenchmarkAllButton], "Benchmark All");
    EXPECT_EQ(view.report.size(), 1u);
}

}  // namespace
}  // namespace ostrel
