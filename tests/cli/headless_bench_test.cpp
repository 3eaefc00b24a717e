// SPDX-License-Identifier: Apache-2.0
#include "cli/headless_bench.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "benchmark/text_forms.h"
#include "platform/text_file.h"
#include "tests/benchmark/bench_fixture.h"
#include "tests/support/shared_value.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// Runs BenchCommand inside the test process and holds its printed lines, log block, data files and
// exit code against each other. SetUp points the log at a folder of this process, and the tests
// put their data files there as well, so TearDown can remove everything a run leaves behind. A
// counter that fails or sends a signal at a chosen read is used to break a run off at a known
// place.
class BenchCommandTest : public test::BenchFixture {
  protected:
    void SetUp() override {
        BenchFixture::SetUp();
        // The process id keeps test programs running side by side apart. Tests of one process
        // share the name, so each has to start after the folder of the one before is removed.
        folder = fs::temp_directory_path() / ("ostrel_bench_command_" + std::to_string(getpid()));
        fs::create_directories(folder);
        state.BenchmarkFileName = (folder / "Move_9.4.1_Benchmark_Test.txt").string();
        state.Environment = {"ostrel", "9.4.1", "R- Q- O+", "Linux", "AMD EPYC", "AMD MMX"};
    }
    void TearDown() override {
        fs::remove_all(folder);
        std::fclose(progressStream);
        BenchFixture::TearDown();
    }

    fs::path folder;
    std::ostringstream out;
    std::ostringstream err;
    // Must stay declared before progress, which is initialised from it.
    std::FILE* progressStream = std::tmpfile();
    ProgressLine progress{progressStream, false};
};

TEST_F(BenchCommandTest, RepetitionsGiveOneLinePerRunTheLogBlockAndAggregates) {
    HeadlessOptions options;
    // Named against registry order on purpose: the checks below expect Move_RTL_PAS_1 first.
    options.names = {"Move_KYR_SSE2_10", "Move_RTL_PAS_1"};
    options.repetitions = 2;
    options.jsonPath = (folder / "b.json").string();
    options.csvPath = (folder / "b.csv").string();
    options.htmlPath = (folder / "b.html").string();
    EXPECT_EQ(BenchCommand(options, state, out, err, progress, 5, Tools()), 0) << err.str();

    std::vector<std::string> lines;
    std::istringstream printed(out.str());
    // The loop takes the blank line after the runs and stops there, so the next loop begins at the
    // header of the aggregates.
    for (std::string line; std::getline(printed, line) && !line.empty();) lines.push_back(line);
    // Two candidates with two repetitions each. The test stops here on a mismatch, because the
    // lines are indexed further down.
    ASSERT_EQ(lines.size(), 4u);
    // Then the aggregates: a header and four lines per candidate, in registry order.
    std::vector<std::string> table;
    for (std::string line; std::getline(printed, line);) table.push_back(line);
    ASSERT_EQ(table.size(), 1 + 2 * 4u) << out.str();
    EXPECT_TRUE(table[0].starts_with("Aggregates")) << table[0];
    EXPECT_TRUE(table[1].starts_with("Move_RTL_PAS_1_mean ")) << table[1];
    EXPECT_TRUE(table[8].starts_with("Move_KYR_SSE2_10_cv ")) << table[8];
    // Equal sums keep the order of the runs: registry order.
    EXPECT_EQ(lines[0].substr(0, 15), "Move_RTL_PAS_1\t");
    EXPECT_EQ(lines[1].substr(0, 15), "Move_RTL_PAS_1\t");
    EXPECT_EQ(lines[2].substr(0, 17), "Move_KYR_SSE2_10\t");
    // Seven tabs part eight fields: the name and seven figures. The last one, field 7, is compared
    // with the JSON score below.
    EXPECT_EQ(std::count(lines[2].begin(), lines[2].end(), '\t'), 7);

    const std::vector<std::string> log = LoadLines(state.BenchmarkFileName);
    ASSERT_EQ(log.size(), 2 + 4 + 1u);
    EXPECT_NE(log[0].find("] Running \"ostrel\" benchmark version 9.4.1"), std::string::npos);
    // The log block has two lines of heading and one closing line; what lies between must equal
    // the printed run lines, in the same order.
    EXPECT_EQ(std::vector<std::string>(log.begin() + 2, log.end() - 1), lines);

    std::ifstream json(options.jsonPath);
    const auto document = nlohmann::json::parse(json);
    int sizes = 0;
    int aggregates = 0;
    for (const auto& entry : document["benchmarks"]) {
        const std::string name = entry["name"];
        // Repetitions count from 0, so index 1 is the second run, and each size is counted once
        // instead of twice.
        if (name.starts_with("Move_RTL_PAS_1/SB2/") && entry["repetition_index"] == 1) ++sizes;
        if (entry["run_type"] == "aggregate") ++aggregates;
        if (name == "Move_RTL_PAS_1/Sum" && entry["repetition_index"] == 0) {
            // The JSON holds the score as a number and the printed line as text, so it is
            // formatted without decimals before the two are compared.
            EXPECT_EQ(FixedText(entry["score"].get<double>(), 0), test::Fields(lines[0])[7]);
        }
    }
    EXPECT_EQ(sizes, 40);  // every size of sub-benchmark 2
    EXPECT_EQ(aggregates, 2 * 6 * 4);
    EXPECT_TRUE(FileExists(options.csvPath));
    const std::vector<std::string> page = LoadLines(options.htmlPath);
    const auto has = [&](const std::string& text) {
        return std::any_of(page.begin(), page.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("Sub-benchmark 2: MB/s against the size"));
    EXPECT_TRUE(has("<td>Move_RTL_PAS_1</td><td class=\"n\">2</td>"));  // its second run's sums
}

TEST_F(BenchCommandTest, AFailingCandidateIsFailedAndTheExitCodeSaysSo) {
    HeadlessOptions options;
    options.names = {"Move_RTL_IA32_1"};
    BenchTools tools = Tools();
    // Set after Tools() was called, which works because the tools refer to the fixture's counter
    // and do not hold a copy.
    counter.failCountRead = 3;
    EXPECT_EQ(BenchCommand(options, state, out, err, progress, 5, tools), 1);
    EXPECT_EQ(out.str(), "Move_RTL_IA32_1\tFailed\n  QueryPerformanceCounter failed\n");
}

// A counter that sends the program a signal from outside at one of its reads, counted
// over every worker process of the run.
class SignallingCounter : public test::SteppingCounter {
  public:
    SignallingCounter(int signal, int atRead)
        : SteppingCounter(test::kTicksPerSecond, 1'000), signal_(signal), atRead_(atRead) {}
    bool Count(int64_t& ticks) override {
        // Only the read that brings the shared count to exactly atRead_ sends the signal, so one
        // counter sends it at most once, whichever process makes that read.
        if (++reads_ == atRead_) kill(program_, signal_);
        return SteppingCounter::Count(ticks);
    }
    int Reads() const { return reads_; }

  private:
    int signal_;
    int atRead_;
    // Taken when the counter is built, in the program itself; getpid() called during a read could
    // give a worker's id instead.
    const pid_t program_ = getpid();
    std::atomic<int>& reads_ = test::SharedValue<std::atomic<int>>();
};

TEST_F(BenchCommandTest, ASignalKeepsTheLinesOfTheFinishedRunsAndWritesNoLog) {
    HeadlessOptions one;
    one.names = {"Move_RTL_IA32_1"};
    // The count is already above zero at the first comparison, so -1 never matches and this
    // counter only counts.
    SignallingCounter counting(0, -1);
    BenchTools countingTools = Tools();
    countingTools.counter = &counting;
    ASSERT_EQ(BenchCommand(one, state, out, err, progress, 5, countingTools), 0);
    const int readsOfARun = counting.Reads();
    // The counting run wrote a log of its own, which would make the checks for a missing log fail.
    fs::remove(state.BenchmarkFileName);

    for (const int signal : {SIGINT, SIGTERM}) {
        out.str("");
        HeadlessOptions options;
        options.names = {"Move_RTL_IA32_1", "Move_RTL_PAS_1", "Move_KYR_SSE2_10"};
        options.csvPath = (folder / "b.csv").string();
        // One and a half runs in: if a run took 200 reads, the signal would come at read 300, in
        // the middle of the second candidate. This needs the candidates to take about the same
        // number of reads.
        SignallingCounter signalling(signal, readsOfARun + readsOfARun / 2);
        BenchTools tools = Tools();
        tools.counter = &signalling;
        // The shell's convention for an end by signal: 130 for SIGINT and 143 for SIGTERM.
        EXPECT_EQ(BenchCommand(options, state, out, err, progress, 5, tools), 128 + signal);
        // The first run's line, printed as it ended; nothing of the second.
        const std::string printed = out.str();
        EXPECT_EQ(printed.rfind("Move_RTL_IA32_1\t", 0), 0u) << printed;
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
        EXPECT_FALSE(fs::exists(state.BenchmarkFileName));
        EXPECT_FALSE(fs::exists(options.csvPath));
    }
}

}  // namespace
}  // namespace ostrel
