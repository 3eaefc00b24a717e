// SPDX-License-Identifier: Apache-2.0
#include "cli/headless_workloads.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "app/registry.h"
#include "platform/data_folder.h"
#include "platform/text_file.h"
#include "tests/support/shared_value.h"
#include "tests/validation/faulty_moves.h"
#include "tests/workload/short_workloads.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// Drives WorkloadsCommand inside the test process and checks its exit code, printed text, log and
// data files. The fixture holds all that the command reads or writes: a temporary folder, the
// application state, two string streams and a plain progress stream. A test fills HeadlessOptions,
// calls Run and then inspects what was left behind. The fixture does not undo AddCandidates, so a
// test that calls it also calls RemoveAddedCandidates. The exit codes expected are 0, 1 for a
// failed candidate, 2 for a refused option and 128 plus the number of a signal.
class WorkloadsCommandTest : public testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time apart. Tests within one
        // process reuse the path, so TearDown has to remove the whole folder.
        folder = fs::temp_directory_path() / ("ostrel_workloads_command_" + std::to_string(getpid()));
        fs::create_directories(folder);
        state.WorkloadsFileName = (folder / "Move_9.4.1_Workloads_Test.txt").string();
        state.Environment = {"ostrel", "9.4.1", "R- Q- O+", "Linux", "AMD EPYC", "AMD MMX"};
        tools.pinToProcessor = false;
    }
    void TearDown() override {
        fs::remove_all(folder);
        std::fclose(progressStream);
    }
    // Calls within one test share out and err, so a test that checks a second run's text from its
    // start clears out first.
    int Run(const HeadlessOptions& options) {
        return WorkloadsCommand(options, state, out, err, progress, DataFolder(), tools,
                                test::ShortWorkloadLimits(), test::ShortLevels());
    }

    fs::path folder;
    AppState state;
    BenchTools tools;
    std::ostringstream out;
    std::ostringstream err;
    // Members are initialised in the order of their declaration, so the stream has to stand before
    // the progress line that takes its pointer.
    std::FILE* progressStream = std::tmpfile();
    ProgressLine progress{progressStream, false};
};

TEST_F(WorkloadsCommandTest, PrintsTheSeedAndTablesAppendsTheLogAndWritesTheData) {
    // The unnamed stream closes at the end of this statement, so the file is complete before Run
    // reads it. Its stem, Mine, becomes the column's name.
    std::ofstream(folder / "Mine.csv") << "size,probability\n3,1\n4096,1\n";
    HeadlessOptions options;
    options.names = {"Move_RTL_IA32_1", "Move_KYR_SSE2_10"};
    options.mixes = {"MemmoveGoogleW", "SPEC2017"};
    options.mixFiles = {(folder / "Mine.csv").string()};
    options.levels = {"L2"};
    options.seed = 77;
    options.jsonPath = (folder / "w.json").string();
    options.csvPath = (folder / "w.csv").string();
    ASSERT_EQ(Run(options), 0) << err.str();
    EXPECT_EQ(err.str(), "");

    const std::string printed = out.str();
    // rfind with position 0 matches only at the start, so a result of 0 means "starts with". The 3
    // mixes are the two named ones and the one from the file.
    EXPECT_EQ(printed.rfind("Workloads: seed 77; 3 mixes; levels L2 64 KiB\n", 0), 0u) << printed;
    EXPECT_NE(printed.find("L2 (64 KiB): MB/s"), std::string::npos);
    EXPECT_NE(printed.find("MemmoveGoogleW  SPEC2017      Mine     Score"), std::string::npos) << printed;
    EXPECT_NE(printed.find("\nMove_KYR_SSE2_10 "), std::string::npos);
    EXPECT_NE(printed.find("\nharness "), std::string::npos);
    EXPECT_NE(printed.find("\nHow checked: perf/workload_check "), std::string::npos) << printed;
    EXPECT_EQ(printed.find("L1 ("), std::string::npos);

    const std::vector<std::string> log = LoadLines(state.WorkloadsFileName);
    // The block holds two lines of heading, the column names, one row for each of the two
    // candidates and an empty line that ends it.
    ASSERT_EQ(log.size(), 6u);
    EXPECT_NE(log[0].find("Running \"ostrel\" workload version 9.4.1"), std::string::npos);
    EXPECT_EQ(log[2], "Workloads, seed 77\tlevel\tMemmoveGoogleW\tSPEC2017\tMine\tScore");
    EXPECT_EQ(log[3].rfind("Move_RTL_IA32_1\tL2\t", 0), 0u);
    EXPECT_EQ(log[5], "");

    std::ifstream json(folder / "w.json");
    const nlohmann::json document = nlohmann::json::parse(json);
    EXPECT_EQ(document["context"]["workload_seed"], 77);
    // Each of the 2 candidates has 4 entries, one for each mix and one for the score, so index 2
    // is the first candidate's third mix.
    EXPECT_EQ(document["benchmarks"].size(), 2u * 4u);
    EXPECT_EQ(document["benchmarks"][2]["name"], "Move_RTL_IA32_1/Workload/Mine/L2");
    EXPECT_TRUE(FileExists((folder / "w.csv").string()));

    // The same seed, the same calls: a second run appends a second block.
    out.str("");
    options.jsonPath.clear();
    options.csvPath.clear();
    EXPECT_EQ(Run(options), 0);
    EXPECT_EQ(LoadLines(state.WorkloadsFileName).size(), 12u);
}

TEST_F(WorkloadsCommandTest, AFailedCandidateGivesExitCodeOneAndItsMessage) {
    AddCandidates({{"Move_TEST_Crash", test::CrashesAlways}});
    HeadlessOptions options;
    options.names = {"Move_TEST_Crash", "Move_RTL_IA32_1"};
    options.mixes = {"MemmoveGoogleW"};
    options.levels = {"L1"};
    // EXPECT, unlike ASSERT, lets the test go on, so the added candidate is removed even when the
    // exit code is wrong.
    EXPECT_EQ(Run(options), 1);
    RemoveAddedCandidates();
    EXPECT_NE(out.str().find("Move_TEST_Crash  Failed: Access violation at address "), std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("\nMove_RTL_IA32_1 "), std::string::npos);
}

// The signal a candidate sends once, as if sent from outside while it runs: its move
// runs in a worker process, so it sends the signal to the program.
std::atomic<int>& signalToRaise = test::SharedValue<std::atomic<int>>();
// Taken when the test program starts. Calling getpid() in the candidate would give the worker's
// own id, and the command would not receive the signal.
const pid_t program = getpid();
extern "C" void RaisesASignalOnce(const void* source, void* dest, int32_t count) {
    // The exchange reads and clears the value in one step, so one call sends the signal and later
    // calls only copy.
    if (const int signal = signalToRaise.exchange(0); signal != 0) kill(program, signal);
    std::memmove(dest, source, static_cast<size_t>(count));
}

TEST_F(WorkloadsCommandTest, ASignalEndsTheRunAtTheNextStepWithoutLogOrData) {
    AddCandidates({{"Move_TEST_Signal", RaisesASignalOnce}});
    for (const int signal : {SIGINT, SIGTERM}) {
        // Set again for each signal, as the candidate cleared it in the round before.
        signalToRaise = signal;
        out.str("");
        HeadlessOptions options;
        options.names = {"Move_TEST_Signal", "Move_RTL_IA32_1"};
        options.mixes = {"MemmoveGoogleW"};
        options.levels = {"L1"};
        options.jsonPath = (folder / "w.json").string();
        // The shell's convention for a program ended by a signal: SIGINT (2) gives 130, SIGTERM
        // (15) gives 143.
        EXPECT_EQ(Run(options), 128 + signal);
        // Zero shows that the candidate did run and sent the signal.
        EXPECT_EQ(signalToRaise, 0);
        // The first line stays; no table, no log block, no data file.
        EXPECT_EQ(out.str().rfind("Workloads: seed 1; 1 mix; levels L1 ", 0), 0u) << out.str();
        EXPECT_EQ(out.str().find("MB/s"), std::string::npos) << out.str();
        EXPECT_FALSE(FileExists(state.WorkloadsFileName));
        EXPECT_FALSE(fs::exists(folder / "w.json"));
    }
    RemoveAddedCandidates();
    // The default disposition is back once the command ended.
    struct sigaction now {};
    // With a null new action, sigaction only reports the current one.
    sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST_F(WorkloadsCommandTest, AMixFileWithAnUnusableNameIsRefused) {
    // The stem would name the mix Score, which is already the heading of the table's last column.
    std::ofstream(folder / "Score.csv") << "size,probability\n3,1\n";
    HeadlessOptions options;
    options.names = {"Move_RTL_IA32_1"};
    options.mixFiles = {(folder / "Score.csv").string()};
    EXPECT_EQ(Run(options), 2);
    EXPECT_NE(err.str().find("has no usable name"), std::string::npos);
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(FileExists(state.WorkloadsFileName));
}

}  // namespace
}  // namespace ostrel
