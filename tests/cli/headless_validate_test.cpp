#include "cli/headless_validate.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/registry.h"
#include "platform/text_file.h"
#include "tests/support/recording_view.h"
#include "tests/validation/faulty_moves.h"
#include "validation/validation_run.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// The shortened battery, with some candidates replaced by faulty moves: the
// replacement is made on the validating thread's own selection.
void ShortValidationWithFaults(MainView& view) {
    static const std::map<MoveFunction, MoveFunction> faulty = {
        {Move_KYR_PAS_10, test::CrashesInArrayCopy},
        {Move_ZEP_IA32_5, test::WrongByteInsideTheCount},
        {Move_ZEP_SSE2_3, BreaksRbxOnTrivialCount},
        {Move_ZEP_Pas_37, test::CrashesAlways},
        {Move_ZEP_Pas_38, LeavesMmxDirtyOnTrivialCount},
    };
    if (const auto found = faulty.find(CurrentMoveFunction); found != faulty.end())
        CurrentMoveFunction = found->second;
    ValidateButtonClick(view, test::ShortLimits());
}

std::vector<int> AllIndices() {
    std::vector<int> indices;
    for (int i = 0; i < CandidateCount(); ++i) indices.push_back(i);
    return indices;
}

std::vector<std::pair<std::string, std::string>> InParallel(int jobs) {
    const std::vector<int> indices = AllIndices();
    std::vector<std::pair<std::string, std::string>> told;
    ValidateInParallel(
        indices, jobs, ShortValidationWithFaults, [&](size_t position, const ValidationOutcome& o) {
            EXPECT_EQ(position, told.size());
            told.emplace_back(
                ValidationReportLine(std::string(Candidates()[position].name), o.passed), o.message);
        });
    return told;
}

TEST(ParallelValidation, SameLinesAsValidateAllOnAnyNumberOfThreads) {
    test::RecordingView view;
    AppState state;
    state.ValidationFileName =
        (fs::temp_directory_path() / ("ostrel_parallel_" + std::to_string(getpid()))).string();
    std::vector<std::string> messages;
    ValidateAllButtonClick(
        view, state, ShortValidationWithFaults,
        [&](const std::string&, const ValidationOutcome& o) { messages.push_back(o.message); });
    fs::remove(state.ValidationFileName);
    SelectMoveFunction(0);

    const auto sequential = InParallel(1);
    ASSERT_EQ(sequential.size(), view.report.size());
    for (size_t i = 0; i < sequential.size(); ++i) {
        EXPECT_EQ(sequential[i].first, view.report[i]);
        EXPECT_EQ(sequential[i].second, messages[i]) << view.report[i];
    }
    EXPECT_EQ(InParallel(7), sequential);
    EXPECT_EQ(InParallel(64), sequential);
    EXPECT_EQ(sequential[2].first, "Move_KYR_PAS_10\tFailed");
    EXPECT_EQ(sequential[12].second, "RBX, RBP, R12, R13, R14 or R15 register not preserved");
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
    std::FILE* progressStream = std::tmpfile();
    ProgressLine progress{progressStream, false};
};

TEST_F(ValidateCommandTest, LinesInRegistryOrderWithTheMessageLogBlockAndExitCode) {
    HeadlessOptions options;
    options.names = {"Move_KYR_PAS_10", "Move_RTL_IA32_1", "Move_KYR_PAS_10"};
    options.jobs = 2;
    options.jsonPath = (folder / "v.json").string();
    EXPECT_EQ(ValidateCommand(options, state, out, err, progress, ShortValidationWithFaults), 1);
    EXPECT_EQ(out.str().substr(0, 55),
              "Move_RTL_IA32_1\tPassed\nMove_KYR_PAS_10\tFailed\n  Access ");

    const std::vector<std::string> log = LoadLines(state.ValidationFileName);
    ASSERT_EQ(log.size(), 5u);
    EXPECT_NE(log[0].find("] Running \"ostrel\" validation version 9.4.1"), std::string::npos);
    EXPECT_EQ(log[2], "Move_RTL_IA32_1\tPassed");
    EXPECT_EQ(log[3], "Move_KYR_PAS_10\tFailed");
    EXPECT_EQ(log[4], "");

    std::ifstream json(options.jsonPath);
    const auto document = nlohmann::json::parse(json);
    ASSERT_EQ(document["validation"].size(), 2u);
    EXPECT_EQ(document["validation"][0]["passed"], true);
    EXPECT_EQ(document["validation"][1]["name"], "Move_KYR_PAS_10");
    EXPECT_EQ(document["validation"][1]["message"].get<std::string>().rfind("Access violation", 0),
              0u);
    EXPECT_TRUE(document["benchmarks"].empty());
}

TEST_F(ValidateCommandTest, AllPassedIsExitCodeZero) {
    HeadlessOptions options;
    options.names = {"Move_RTL_IA32_1", "Move_KYR_SSE2_10"};
    EXPECT_EQ(ValidateCommand(options, state, out, err, progress, ShortValidationWithFaults), 0);
    EXPECT_EQ(out.str(), "Move_RTL_IA32_1\tPassed\nMove_KYR_SSE2_10\tPassed\n");
}

TEST_F(ValidateCommandTest, AFileThatCannotBeWrittenIsReportedAndFails) {
    HeadlessOptions options;
    options.names = {"Move_RTL_IA32_1"};
    options.csvPath = (folder / "missing" / "v.csv").string();
    EXPECT_EQ(ValidateCommand(options, state, out, err, progress, ShortValidationWithFaults), 1);
    EXPECT_NE(err.str().find("missing/v.csv"), std::string::npos) << err.str();
    EXPECT_TRUE(FileExists(state.ValidationFileName));
}

// A signal during the third candidate: the two before it stay printed, the third gets
// no verdict, no log block or data file is written, and the exit code is the shell's.
TEST_F(ValidateCommandTest, ASignalEndsTheRunAtItsNextSafePoint) {
    for (const int signal : {SIGINT, SIGTERM}) {
        out.str("");
        HeadlessOptions options;
        options.names = {"Move_RTL_IA32_1", "Move_KYR_PAS_10", "Move_KYR_SSE2_10",
                         "Move_ZEP_SSE_1"};
        options.jobs = 1;
        options.jsonPath = (folder / "v.json").string();
        const auto interrupted = [signal](MainView& view) {
            if (CurrentMoveFunction == Move_KYR_SSE2_10) {
                std::raise(signal);
                view.RepaintNow();
                ADD_FAILURE() << "the run went on past its safe point";
            }
            ShortValidationWithFaults(view);
        };
        EXPECT_EQ(ValidateCommand(options, state, out, err, progress, interrupted), 128 + signal);
        EXPECT_EQ(out.str().rfind("Move_RTL_IA32_1\tPassed\nMove_KYR_PAS_10\tFailed\n  ", 0), 0u)
            << out.str();
        EXPECT_EQ(out.str().find("Move_KYR_SSE2_10"), std::string::npos) << out.str();
        EXPECT_FALSE(fs::exists(state.ValidationFileName));
        EXPECT_FALSE(fs::exists(options.jsonPath));
    }
}

}  // namespace
}  // namespace ostrel
