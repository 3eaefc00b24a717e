// Every kind of faulty candidate through every command that runs one: the program
// stays alive, the failure is reported, the modes are the process's own afterwards,
// and a good candidate after it validates and benchmarks as usual.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "app/app_state.h"
#include "app/guarded_move.h"
#include "app/registry.h"
#include "benchmark/benchmark_commands.h"
#include "platform/x87.h"
#include "tests/benchmark/bench_fixture.h"
#include "tests/support/calling_modes.h"
#include "tests/support/recording_view.h"
#include "tests/validation/faulty_moves.h"
#include "validation/validate_all.h"
#include "validation/validation_run.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using test::RecordingView;

// A message, or its start when it ends in "...". "#" stands for the sub-benchmark
// or the validation test that meets the fault.
struct FaultyKind {
    const char* name;
    MoveFunction routine;
    std::string validateMessage;
    std::string benchmarkMessage;
};

const std::string kFault = "Access violation at address ...";
const std::string kCallOverrun = "Move did not return within 1 s";
const std::string kSpanOverrun = "Move did not return within 2 s";

const FaultyKind kKinds[] = {
    {"MmxDirty", MoveLeavingMmxDirty, kEmmsMissing, kEmmsMissing},
    {"DirectionFlag", MoveLeavingDirectionFlagSet, kDirectionFlagSet, kDirectionFlagSet},
    {"WritesPastTheCount", test::WritesAFewBytesPast, "Move wrote past the end of the block in Validate17 (3 bytes beyond)",
     "Move wrote past the end of the block in # (3 bytes beyond)"},
    {"Rbp", MoveClobberingRbp, kRegistersNotPreserved, kRegistersNotPreserved},
    {"ControlWord", MoveChangingControlWord, kControlWordChanged, kControlWordChanged},
    {"Mxcsr", MoveChangingMxcsr, kMxcsrChanged, kMxcsrChanged},
    {"NeverReturns", NeverReturns, kCallOverrun, kCallOverrun},
    // Gets through the probe; the benchmark's span is what hangs.
    {"HangsAfterItsFirstCall", test::HangsAfterItsFirstCall, kCallOverrun, kSpanOverrun},
    {"AccessViolation", test::CrashesAlways, kFault, kFault},
    {"IllegalInstruction", ExecutesIllegalInstruction, "Illegal instruction at address ...",
     "Illegal instruction at address ..."},
    {"X87Fault", DividesByZeroOnTheX87, "Floating point division by zero at address ...",
     "Floating point division by zero at address ..."},
    {"SmashedReturnAddress", SmashesItsReturnAddress, kFault, kFault},
    {"ZeroStackPointer", ZeroesTheStackPointer, kFault, kFault},
};

enum class Command { Validate, ValidateAll, Benchmark, SubBenchmarkButton, BenchAll };

const char* CommandName(Command command) {
    switch (command) {
        case Command::Validate: return "Validate";
        case Command::ValidateAll: return "ValidateAll";
        case Command::Benchmark: return "Benchmark";
        case Command::SubBenchmarkButton: return "SubBenchmarkButton";
        default: return "BenchAll";
    }
}

// The index the faulty candidate takes the place of in Validate all and Bench All.
constexpr int kFaultyIndex = 3;

void ExpectMessage(const std::string& message, std::string expected, const std::string& where) {
    if (const auto hash = expected.find('#'); hash != std::string::npos) expected.replace(hash, 1, where);
    if (expected.ends_with("...")) {
        const std::string start = expected.substr(0, expected.size() - 3);
        EXPECT_EQ(message.substr(0, start.size()), start) << message;
    } else {
        EXPECT_EQ(message, expected);
    }
}

template <class Run>
std::string MessageOf(Run&& run) {
    try {
        run();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

void ExpectProcessModes() {
    EXPECT_EQ(ReadFpuControlWord(), kProcessFpuControlWord);
    EXPECT_EQ(test::ReadMxcsrControlBits(), kDefaultMxcsr);
    EXPECT_FALSE(test::DirectionFlagSet());
}

size_t TabsIn(const std::string& line) { return static_cast<size_t>(std::count(line.begin(), line.end(), '\t')); }

class FaultyCandidateTest : public testing::TestWithParam<std::tuple<FaultyKind, Command>> {
protected:
    FaultyCandidateTest()
        : folder(fs::temp_directory_path() / ("ostrel_faulty_" + std::to_string(getpid()) + "_" +
                                              std::to_string(testing::UnitTest::GetInstance()->random_seed()) +
                                              "_" + std::to_string(counterSeed++))) {
        fs::create_directories(folder);
        state = MakeAppState("Faulty", "9.4.1", 64, {});
        state.ValidationFileName = (folder / state.ValidationFileName).string();
        state.BenchmarkFileName = (folder / state.BenchmarkFileName).string();
        limits = test::ShortLimits();
        tools.counter = &counter;
        tools.repetitions = test::kShortRepetitions;
        tools.callTimeLimit = limits.callTimeLimit;
        tools.spanTimeLimit = std::chrono::seconds(2);
        test::ResetCallCount();
    }
    ~FaultyCandidateTest() override {
        fs::remove_all(folder);
        SelectMoveFunction(0);
    }

    // Puts the faulty candidate in the place of candidate kFaultyIndex once that is selected.
    void SubstituteFaulty() {
        if (CurrentMoveFunction == Candidates()[kFaultyIndex].routine) CurrentMoveFunction = Kind().routine;
    }

    const FaultyKind& Kind() const { return std::get<0>(GetParam()); }

    static inline int counterSeed = 0;
    fs::path folder;
    AppState state;
    ValidationLimits limits;
    test::SteppingCounter counter{test::kTicksPerSecond, 1'000};
    BenchTools tools;
    RecordingView view;
};

TEST_P(FaultyCandidateTest, FailsReportedAndTheProgramGoesOn) {
    const FaultyKind& kind = Kind();
    switch (std::get<1>(GetParam())) {
        case Command::Validate:
            CurrentMoveFunction = kind.routine;
            ExpectMessage(MessageOf([&] { ValidateButtonClick(view, limits); }), kind.validateMessage, "");
            break;
        case Command::ValidateAll: {
            ValidateAllButtonClick(view, state, [&](MainView& v) {
                SubstituteFaulty();
                ValidateButtonClick(v, limits);
            });
            ASSERT_EQ(view.report.size(), static_cast<size_t>(CandidateCount()));
            for (int i = 0; i < CandidateCount(); ++i)
                EXPECT_EQ(view.report[i], std::string(Candidates()[i].name) + (i == kFaultyIndex ? "\tFailed" : "\tPassed"));
            break;
        }
        case Command::Benchmark:
            CurrentMoveFunction = kind.routine;
            view.selectorText = "Faulty";
            BenchmarkButtonClick(view, state, [] { return -1; }, tools);
            EXPECT_EQ(view.report, std::vector<std::string>{"Faulty\tFailed"});
            EXPECT_EQ(view.status, "Stopped on exception");
            break;
        case Command::SubBenchmarkButton:
            CurrentMoveFunction = kind.routine;
            // The one whose buffer ends where its moves end: a write past the count meets the slack.
            ExpectMessage(MessageOf([&] { SubBenchmark5SpeedButtonClick(view, state, tools); }),
                          kind.benchmarkMessage, "SubBenchmark5");
            EXPECT_EQ(view.EditText(Control::SubBenchmark5Edit), "");
            break;
        case Command::BenchAll: {
            view.onRepaint = [this] { SubstituteFaulty(); };
            BenchmarkAllButtonClick(view, state, [] { return -1; }, tools);
            ASSERT_EQ(view.report.size(), static_cast<size_t>(CandidateCount()));
            EXPECT_EQ(view.report[kFaultyIndex], std::string(Candidates()[kFaultyIndex].name) + "\tFailed");
            // The next candidate's results are those of a run without the faulty one.
            RecordingView cleanView;
            test::SteppingCounter cleanCounter{test::kTicksPerSecond, 1'000};
            BenchTools cleanTools = tools;
            cleanTools.counter = &cleanCounter;
            AppState cleanState = state;
            SelectMoveFunction(kFaultyIndex + 1);
            cleanView.selectorText = std::string(Candidates()[kFaultyIndex + 1].name);
            BenchmarkButtonClick(cleanView, cleanState, [] { return -1; }, cleanTools);
            ASSERT_EQ(cleanView.report.size(), 1u);
            EXPECT_EQ(test::Fields(view.report[kFaultyIndex + 1]).size(), 8u);
            const auto withFaulty = test::Fields(view.report[kFaultyIndex + 1]);
            const auto without = test::Fields(cleanView.report[0]);
            EXPECT_EQ(std::vector<std::string>(withFaulty.begin() + 2, withFaulty.end()),
                      std::vector<std::string>(without.begin() + 2, without.end()));
            break;
        }
    }
    ExpectProcessModes();

    // A good candidate after it validates and benchmarks normally.
    SelectMoveFunction(0);
    RecordingView after;
    EXPECT_EQ(MessageOf([&] { ValidateButtonClick(after, limits); }), "");
    EXPECT_EQ(after.status, "Finished");
    after.selectorText = std::string(Candidates()[0].name);
    BenchmarkButtonClick(after, state, [] { return -1; }, tools);
    ASSERT_EQ(after.report.size(), 1u);
    EXPECT_EQ(TabsIn(after.report[0]), 7u) << after.report[0];
    ExpectProcessModes();
}

INSTANTIATE_TEST_SUITE_P(
    EveryKindEveryCommand, FaultyCandidateTest,
    testing::Combine(testing::ValuesIn(kKinds),
                     testing::Values(Command::Validate, Command::ValidateAll, Command::Benchmark,
                                     Command::SubBenchmarkButton, Command::BenchAll)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + CommandName(std::get<1>(info.param));
    });

}  // namespace
}  // namespace ostrel
