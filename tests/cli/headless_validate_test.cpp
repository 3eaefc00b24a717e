// SPDX-License-Identifier: Apache-2.0
#include "cli/headless_validate.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/registry.h"
#include "platform/text_file.h"
#include "tests/support/recording_view.h"
#include "tests/support/shared_value.h"
#include "tests/validation/faulty_moves.h"
#include "validation/validation_run.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// Faulty moves after the nineteen, as a candidate library adds them.
class FaultyCandidates {
  public:
    // The nineteen take positions 0 to 18, so these get 19 to 23 in the order written here. Tests
    // index results by these positions, so a new entry belongs at the end.
    FaultyCandidates() {
        AddCandidates({{"Move_T_CrashInArrayCopy", test::CrashesInArrayCopy},
                       {"Move_T_WrongByte", test::WrongByteInsideTheCount},
                       {"Move_T_BreaksRbx", BreaksRbxOnTrivialCount},
                       {"Move_T_CrashesAlways", test::CrashesAlways},
                       {"Move_T_MmxDirty", LeavesMmxDirtyOnTrivialCount}});
    }
    // The signal test relies on this for its own two extra candidates too, as it makes no such
    // call itself.
    ~FaultyCandidates() { RemoveAddedCandidates(); }
};

// Reads the count at the time of the call, so added candidates are included only while they are
// registered.
std::vector<int> AllIndices() {
    std::vector<int> indices;
    for (int i = 0; i < CandidateCount(); ++i) indices.push_back(i);
    return indices;
}

// Gives one pair per candidate, the report line and the failure message, in the order in which
// they were told.
std::vector<std::pair<std::string, std::string>> InParallel(int jobs) {
    const std::vector<int> indices = AllIndices();
    std::vector<std::pair<std::string, std::string>> told;
    ValidateInParallel(indices, jobs, test::ShortLimits(), [&](size_t position, const ValidationOutcome& o) {
        // Position has to equal the number of results so far: they must arrive one at a time and
        // in order, even when a later candidate finishes first. The vector has no lock, so the
        // callback may not run on two threads at once.
        EXPECT_EQ(position, told.size());
        // The position can serve as a registry index only because indices holds 0, 1, 2 and so on
        // without gaps.
        told.emplace_back(ValidationReportLine(std::string(Candidates()[position].name), o.passed), o.message);
    });
    return told;
}

TEST(ParallelValidation, SameLinesAsValidateAllOnAnyNumberOfThreads) {
    const FaultyCandidates faulty;
    test::RecordingView view;
    AppState state;
    state.ValidationFileName =
        (fs::temp_directory_path() / ("ostrel_parallel_" + std::to_string(getpid()))).string();
    std::vector<std::string> messages;
    // The window's own way of validating everything gives the expected lines and messages. It gets
    // the same short limits as the parallel runs, as other limits could change which check fails
    // first.
    ValidateAllButtonClick(
        view, state, [](MainView& v) { ValidateButtonClick(v, test::ShortLimits()); },
        [&](const std::string&, const ValidationOutcome& o) { messages.push_back(o.message); });
    fs::remove(state.ValidationFileName);
    // Puts the selection on the first candidate, so the last check can tell whether the parallel
    // runs changed it.
    SelectMoveFunction(0);

    const auto sequential = InParallel(1);
    ASSERT_EQ(sequential.size(), view.report.size());
    for (size_t i = 0; i < sequential.size(); ++i) {
        EXPECT_EQ(sequential[i].first, view.report[i]);
        EXPECT_EQ(sequential[i].second, messages[i]) << view.report[i];
    }
    // With 24 candidates, 7 threads cannot share them evenly and 64 are more than there is work
    // for; neither may change a line or the order.
    EXPECT_EQ(InParallel(7), sequential);
    EXPECT_EQ(InParallel(64), sequential);
    EXPECT_EQ(sequential[19].first, "Move_T_CrashInArrayCopy\tFailed");
    EXPECT_EQ(sequential[20].second, "Move failed array copy test 777");
    EXPECT_EQ(sequential[21].second, "RBX, RBP, R12, R13, R14 or R15 register not preserved");
    // The calling thread's selection is its own.
    EXPECT_EQ(CurrentMoveFunction, Move_RTL_IA32_1);
}

class ValidateCommandTest : public testing::Test {
  protected:
    ValidateCommandTest()
        : folder(fs::temp_directory_path() /
                 ("ostrel_validate_command_" + std::to_string(getpid()))) {
        fs::create_directories(folder);
        state.ValidationFileName = (folder / "Move_9.4.1_Validation_Test.txt").string();
        state.Environment = {"ostrel", "9.4.1", "R- Q- O+", "Linux", "AMD EPYC", "AMD MMX"};
    }
    ~ValidateCommandTest() override {
        fs::remove_all(folder);
        std::fclose(progressStream);
    }

    fs::path folder;
    AppState state;
    std::ostringstream out;
    std::ostringstream err;
    // Must stay declared before progress, which is built from it.
    std::FILE* progressStream = std::tmpfile();
    ProgressLine progress{progressStream, false};
};

TEST_F(ValidateCommandTest, LinesInRegistryOrderWithTheMessageLogBlockAndExitCode) {
    HeadlessOptions options;
    const FaultyCandidates faulty;
    // Out of order and with one name twice: the output must follow the registry and hold each
    // candidate once.
    options.names = {"Move_T_CrashInArrayCopy", "Move_RTL_IA32_1", "Move_T_CrashInArrayCopy"};
    options.jobs = 2;
    options.jsonPath = (folder / "v.json").string();
    EXPECT_EQ(ValidateCommand(options, state, out, err, progress, test::ShortLimits()), 1);
    // The comparison ends at "Access " because the rest of the message is not fixed here.
    const std::string start = "Move_RTL_IA32_1\tPassed\nMove_T_CrashInArrayCopy\tFailed\n  Access ";
    EXPECT_EQ(out.str().substr(0, start.size()), start);

    const std::vector<std::string> log = LoadLines(state.ValidationFileName);
    // Two lines of heading, one for each candidate and an empty one at the end. The failure
    // message is printed but does not go into the log.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_NE(log[0].find("] Running \"ostrel\" validation version 9.4.1"), std::string::npos);
    EXPECT_EQ(log[2], "Move_RTL_IA32_1\tPassed");
    EXPECT_EQ(log[3], "Move_T_CrashInArrayCopy\tFailed");
    EXPECT_EQ(log[4], "");

    std::ifstream json(options.jsonPath);
    const auto document = nlohmann::json::parse(json);
    ASSERT_EQ(document["validation"].size(), 2u);
    EXPECT_EQ(document["validation"][0]["passed"], true);
    EXPECT_EQ(document["validation"][1]["name"], "Move_T_CrashInArrayCopy");
    EXPECT_EQ(document["validation"][1]["message"].get<std::string>().rfind("Access violation", 0),
              0u);
    EXPECT_TRUE(document["benchmarks"].empty());
}

TEST_F(ValidateCommandTest, AllPassedIsExitCodeZero) {
    HeadlessOptions options;
    options.names = {"Move_RTL_IA32_1", "Move_KYR_SSE2_10"};
    EXPECT_EQ(ValidateCommand(options, state, out, err, progress, test::ShortLimits()), 0);
    // Compared as a whole, which also shows that a passed candidate gets no message line.
    EXPECT_EQ(out.str(), "Move_RTL_IA32_1\tPassed\nMove_KYR_SSE2_10\tPassed\n");
}

TEST_F(ValidateCommandTest, AFileThatCannotBeWrittenIsReportedAndFails) {
    HeadlessOptions options;
    options.names = {"Move_RTL_IA32_1"};
    // The folder "missing" is never created, so the file cannot be opened. The candidate itself
    // passes, so the exit code 1 comes from the file alone.
    options.csvPath = (folder / "missing" / "v.csv").string();
    EXPECT_EQ(ValidateCommand(options, state, out, err, progress, test::ShortLimits()), 1);
    EXPECT_NE(err.str().find("missing/v.csv"), std::string::npos) << err.str();
    // A data file that fails must not cost the user the log.
    EXPECT_TRUE(FileExists(state.ValidationFileName));
}

// The signal a candidate raises on its first call.
// The signal comes from outside: the candidate's worker sends it to the program.
std::atomic<int>& raisedSignal = test::SharedValue<std::atomic<int>>();
// Set while the program starts, before a worker exists; getpid() inside the candidate would give
// the worker's own id.
const pid_t program = getpid();
void RaisesSignal(const void* source, void* dest, int32_t count) {
    // exchange hands the signal to a single call and leaves 0 behind, so later calls, in other
    // workers too, only move the bytes.
    if (const int signal = raisedSignal.exchange(0)) kill(program, signal);
    std::memmove(dest, source, static_cast<size_t>(count));
}
void MovesWell(const void* source, void* dest, int32_t count) { std::memmove(dest, source, static_cast<size_t>(count)); }

// A signal during the third candidate: the two before it stay printed, the third gets
// no verdict, no log block or data file is written, and the exit code is the shell's.
TEST_F(ValidateCommandTest, ASignalEndsTheRunAtItsNextSafePoint) {
    const FaultyCandidates faulty;
    // Registered in this order so that a candidate which would pass stands behind the one that
    // signals; its missing line shows that the run really stopped.
    AddCandidates({{"Move_T_RaisesSignal", RaisesSignal}, {"Move_T_MovesWell", MovesWell}});
    for (const int signal : {SIGINT, SIGTERM}) {
        out.str("");
        HeadlessOptions options;
        options.names = {"Move_RTL_IA32_1", "Move_T_WrongByte", "Move_T_RaisesSignal", "Move_T_MovesWell"};
        // With a single job the candidates run one after another, so the two before the signal are
        // finished and the last one has not begun.
        options.jobs = 1;
        options.jsonPath = (folder / "v.json").string();
        // Set again for each round, since the candidate cleared it in the round before.
        raisedSignal = signal;
        // The signal decides the exit code, 130 or 143, although a failed candidate alone would
        // give 1.
        EXPECT_EQ(ValidateCommand(options, state, out, err, progress, test::ShortLimits()), 128 + signal);
        // The two spaces at the end are the start of the failure message, so the line of the
        // failed candidate was printed together with its reason.
        EXPECT_EQ(out.str().rfind("Move_RTL_IA32_1\tPassed\nMove_T_WrongByte\tFailed\n  ", 0), 0u) << out.str();
        EXPECT_EQ(out.str().find("Move_T_RaisesSignal"), std::string::npos) << out.str();
        EXPECT_EQ(out.str().find("Move_T_MovesWell"), std::string::npos) << out.str();
        EXPECT_FALSE(fs::exists(state.ValidationFileName));
        EXPECT_FALSE(fs::exists(options.jsonPath));
    }
}

}  // namespace
}  // namespace ostrel
