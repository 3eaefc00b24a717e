// SPDX-License-Identifier: Apache-2.0
// The faulty candidates of blocks and sources (writes beyond the slack, reads past the
// source, a changed source) and the faulty libraries through every command that runs one: the program
// stays alive, the failure is reported, the modes are the process's own afterwards,
// and a good candidate after it validates and benchmarks as usual. The same for the
// libraries whose own code is faulty.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "app/app_state.h"
#include "app/candidate_library.h"
#include "app/guarded_move.h"
#include "app/registry.h"
#include "benchmark/benchmark_commands.h"
#include "cli/headless_bench.h"
#include "cli/headless_validate.h"
#include "platform/processors.h"
#include "platform/x87.h"
#include "scaling/levels.h"
#include "scaling/scaling_run.h"
#include "scaling/topology.h"
#include "tests/benchmark/bench_fixture.h"
#include "tests/support/calling_modes.h"
#include "tests/support/recording_view.h"
#include "tests/validation/fault_matrix.h"
#include "tests/validation/faulty_moves.h"
#include "tests/workload/short_workloads.h"
#include "validation/validate_all.h"
#include "validation/validation_run.h"
#include "workload/workload_run.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using test::RecordingView;
using test::ExpectMessage;
using test::FaultyKind;
using test::kCallOverrun;
using test::kFault;
using test::kFaultyIndex;
using test::kSpanOverrun;
using test::Lines;
using test::MessageOf;
using test::TabsIn;


// A row gives the messages expected from validation, the benchmarks, the workloads and the scaling
// runs, in that order, and fields left out at the end of a row are empty. An empty message means
// that the command is expected to succeed even with the faulty move: ReadsPastTheSource fails
// Validate, yet gets a score from the benchmarks and passes the workloads and the scaling runs.
// The texts depend on choices made further down: Small is the name set in MatrixMix, and
// sub-benchmark 5 is the button that RunCommand presses.
const FaultyKind kKinds[] = {
    {"WritesBeyondTheSlack", test::WritesFarPast, "Move wrote past the end of the block in Validate17 (...",
     "Move wrote past the end of the block in # (...", "Move wrote past the end of the block in # (...",
     "Move wrote past the end of the block in Scaling (..."},
    {"ReadsPastTheSource", ReadsOneBytePastTheSource, "Move read past the end of the source (count 0, 1 byte beyond)",
     ""},
    {"ReadsBeforeTheSource", ReadsOneByteBeforeTheSource,
     "Move read before the start of the source (count 0, 1 byte before)", ""},
    {"ChangesItsSource", test::ChangesItsSource, "Move changed its source (count 1025)", ""},
    // What only the bytes show: every command that times a move checks them first.
    {"DoesNothing", test::DoesNothing, "Move does not pass Validate17", "Move gave a wrong result in sub-benchmark 5",
     "Move gave a wrong result in # Small/L1, call 1 (...", "Move gave a wrong result in Scaling L1 at 4096 bytes"},
    {"MovesHalf", test::MovesHalf, "Move does not pass Validate17", "Move gave a wrong result in sub-benchmark 5",
     "Move gave a wrong result in # Small/L1, call 1 (...", "Move gave a wrong result in Scaling L1 at 4096 bytes"},
    {"WritesThreeBytesBeyond", test::WritesAFewBytesPast,
     "Move wrote past the end of the block in Validate17 (3 bytes beyond)",
     "Move wrote 3 bytes beyond the destination in sub-benchmark 5",
     "Move wrote 3 bytes beyond the destination in # Small/L1, call 1",
     "Move wrote 3 bytes beyond the destination in Scaling L1 at 4096 bytes"},
    {"ChangesItsSourceEveryCall", test::ChangesItsSourceEveryCall, "Move does not pass Validate17",
     "Move changed its source in sub-benchmark 5", "Move changed its source in # Small/L1, call 1",
     "Move changed its source in Scaling L1 at 4096 bytes"},
    // Into the slack before the source: a verdict, not a damaged heap. (Inside a
    // sequence's buffer the byte before one call's source may be another's source.)
    {"WritesBeforeTheSource", test::WritesTheByteBeforeTheSource,
     "Move wrote before the start of the block in Validate17 (1 byte before)",
     "Move wrote before the start of the block in SubBenchmark5 (1 byte before)", "Move ...",
     "Move wrote before the start of the block in Scaling (1 byte before)"},
    // Right in the checks before the timing, wrong after it: the checks after it.
    // (The scaling threads' sequences are longer: they meet it in their first check.)
    {"TurnsWrongLate", test::TurnsWrongLate, "Move ...", "Move gave a wrong result in sub-benchmark 5",
     "Move gave a wrong result in # Small/L1, call ...", "Move gave a wrong result in Scaling L1 at 4096 bytes"},
};

// A new enumerator needs a case in CommandName and in RunCommand and a place in kEveryCommand;
// without the last it compiles but is not run by either suite. Scaling and ScalingMix share one
// case of RunCommand and differ only in whether the setup has a mix.
enum class Command {
    Validate, ValidateAll, Benchmark, SubBenchmarkButton, BenchAll, HeadlessValidate, HeadlessBench,
    Workloads, Scaling, ScalingMix
};

// The text becomes part of the test's name, so it has to be unique and made of letters, digits and
// underscores. ScalingMix is returned by the default branch so that every path returns a value; a
// new enumerator without a case of its own would be named ScalingMix too, and GoogleTest rejects
// duplicate names.
const char* CommandName(Command command) {
    switch (command) {
        case Command::Validate: return "Validate";
        case Command::ValidateAll: return "ValidateAll";
        case Command::Benchmark: return "Benchmark";
        case Command::SubBenchmarkButton: return "SubBenchmarkButton";
        case Command::BenchAll: return "BenchAll";
        case Command::HeadlessValidate: return "HeadlessValidate";
        case Command::HeadlessBench: return "HeadlessBench";
        case Command::Workloads: return "Workloads";
        case Command::Scaling: return "Scaling";
        default: return "ScalingMix";
    }
}

// Both suites combine their kinds with this one generator, so a command added here runs against
// the faulty candidates and the faulty libraries alike.
const auto kEveryCommand =
    testing::Values(Command::Validate, Command::ValidateAll, Command::Benchmark, Command::SubBenchmarkButton,
                    Command::BenchAll, Command::HeadlessValidate, Command::HeadlessBench, Command::Workloads,
                    Command::Scaling, Command::ScalingMix);

// Small calls, none overlapping, so that the first call meets each kind.
workload::SizeMix MatrixMix() {
    workload::SizeMix mix;
    // The name is part of the expected messages: "Small/L1, call 1" in kKinds is this mix at level
    // L1. Renaming it here makes those rows fail.
    mix.name = "Small";
    // The second numbers add up to 1 (0.2 + 0.3 + 0.3 + 0.2). All four sizes are above zero, so a
    // move that does nothing or moves half leaves wrong bytes behind.
    mix.sizes = {{1, 0.2}, {7, 0.3}, {33, 0.3}, {300, 0.2}};
    return mix;
}

// Without a mix the sizes keep their defaults, and the expected texts then speak of 4096 bytes;
// with one they name the mix and the call. That is why the two scaling commands check different
// messages.
scaling::ScalingSetup MatrixScalingSetup(bool withMix) {
    scaling::ScalingSetup setup;
    // Starts from the processors this process is allowed to use, so the test also works where the
    // affinity is restricted. The list may hold a single processor, which RunCommand allows for
    // when it chooses the number of threads.
    setup.processors = scaling::SpreadOrder(scaling::ReadPlaces(AllowedProcessors()));
    setup.caches = scaling::HostCacheSizes();
    setup.duration = std::chrono::milliseconds(40);
    if (withMix) setup.sizes.mix = MatrixMix();
    return setup;
}

// A faulty candidate in the registry beside good ones, for the headless commands,
// which choose candidates by name.
constexpr const char* kFaultyName = "Move_FAULTY_TEST_1";
// The faulty name has to stay last: HeadlessValidate copies everything but the last element and
// appends the faulty name only after AddCandidates has registered it. The four names before it are
// the four lines expected to pass.
const std::vector<std::string> kHeadlessNames = {"Move_RTL_IA32_1", "Move_KYR_SSE2_10", "Move_ZEP_SSE3_1",
                                                 "Move_QX_IA32_1", kFaultyName};

// Compares the modes a candidate can leave changed with fixed values, not with a snapshot. The
// direction flag has to be clear because the calling convention lets compiled code and the C
// library rely on string instructions running forwards.
void ExpectProcessModes() {
    EXPECT_EQ(ReadFpuControlWord(), kProcessFpuControlWord);
    EXPECT_EQ(test::ReadMxcsrControlBits(), kDefaultMxcsr);
    EXPECT_FALSE(test::DirectionFlagSet());
}

// The commands, each with the candidate of kFaultyIndex (or the added kFaultyName
// of the headless commands) replaced by a faulty one, or with good candidates only.
class CommandRunTest : public testing::Test {
protected:
    // The process id keeps test processes that run at the same time apart, and the counter keeps
    // the tests within one process apart: process 4711 with seed 0 gets ostrel_faulty_4711_0_0,
    // then ostrel_faulty_4711_0_1.
    CommandRunTest()
        : folder(fs::temp_directory_path() / ("ostrel_faulty_" + std::to_string(getpid()) + "_" +
                                              std::to_string(testing::UnitTest::GetInstance()->random_seed()) +
                                              "_" + std::to_string(counterSeed++))) {
        fs::create_directories(folder);
        state = MakeAppState("Faulty", "9.4.1", 64, {});
        // Both report files are moved into the test's own folder before a command can write them,
        // so that nothing lands in the current folder and the destructor can remove everything at
        // once.
        state.ValidationFileName = (folder / state.ValidationFileName).string();
        state.BenchmarkFileName = (folder / state.BenchmarkFileName).string();
        limits = test::ShortLimits();
        // tools keeps a pointer to the fixture's counter, and a copy of tools points to the same
        // one. A run that needs readings of its own has to go through CleanTools.
        tools.counter = &counter;
        tools.repetitions = test::kShortRepetitions;
        tools.callTimeLimit = limits.callTimeLimit;
        tools.spanTimeLimit = test::kHangSpanLimit;
        // The call count is kept outside the fixture, so without this a count left by an earlier
        // test in the same process would shift the call at which a counting move turns faulty.
        test::ResetCallCount();
    }
    // The clean-up stands here and not at the end of the test, because a failed ASSERT leaves
    // RunCommand early and a destructor still runs. The selected move and the added candidates
    // outlive the fixture, so they are put back for the next test.
    ~CommandRunTest() override {
        std::fclose(progressStream);
        RemoveAddedCandidates();
        fs::remove_all(folder);
        SelectMoveFunction(0);
    }

    // Puts the faulty candidate in the place of candidate kFaultyIndex once that is selected.
    void SubstituteFaulty() {
        // The comparison recognises the candidate by its routine, so this has to run after the
        // command has selected a candidate and before the move is called. A second call for the
        // same candidate changes nothing, since the current move is then no longer the registry's
        // routine.
        if (faulty != nullptr && CurrentMoveFunction == Candidates()[kFaultyIndex].routine)
            CurrentMoveFunction = faulty->routine;
        // Worked out again for each candidate, so that limits chosen for the faulty move do not
        // stay in force for the good one after it. With no faulty candidate the condition is false
        // before faulty is dereferenced.
        test::LimitsFor(faulty != nullptr && CurrentMoveFunction == faulty->routine, tools, limits.callTimeLimit,
                        test::kHangSpanLimit);
    }

    // The result points to cleanCounter without owning it, so the counter has to outlive the
    // benchmark that uses it. Limits and repetitions are the fixture's, which keeps the two runs
    // comparable.
    BenchTools CleanTools(test::SteppingCounter& cleanCounter) const {
        BenchTools clean = tools;
        clean.counter = &cleanCounter;
        return clean;
    }

    // The report line of one benchmark of candidate index with a counter of its own.
    std::string CleanBenchmarkLine(int index) {
        RecordingView cleanView;
        test::SteppingCounter cleanCounter{test::kTicksPerSecond, 1'000};
        // Works on a copy, so that this extra run does not alter the state that the command under
        // test goes on using.
        AppState cleanState = state;
        // Changes the selected candidate for the whole process and does not put the old one back:
        // a caller that goes on to run something has to select again.
        SelectMoveFunction(index);
        cleanView.selectorText = std::string(Candidates()[index].name);
        BenchmarkButtonClick(cleanView, cleanState, [] { return -1; }, CleanTools(cleanCounter));
        // An EXPECT, because an ASSERT can only be used in a function that returns void. The line
        // after it therefore has to handle the empty report itself.
        EXPECT_EQ(cleanView.report.size(), 1u);
        return cleanView.report.empty() ? "" : cleanView.report[0];
    }

    // Runs command: with faulty (if set) failing where it is expected to and its message
    // checked, every good candidate passing or scoring.
    void RunCommand(Command command) {
        // Not every faulty kind fails here: with an empty benchmarkMessage the benchmark commands
        // are expected to give the faulty move an ordinary score, and the branches below check for
        // that.
        const bool benchmarkFails = faulty != nullptr && !faulty->benchmarkMessage.empty();
        const std::string faultyName = faulty != nullptr ? std::string(Candidates()[kFaultyIndex].name) : "";
        switch (command) {
            case Command::Validate:
                if (faulty != nullptr) {
                    // Sets the move directly, without going through the registry. The good branch
                    // has to use SelectMoveFunction instead, since an earlier step may have left
                    // another routine selected.
                    CurrentMoveFunction = faulty->routine;
                    ExpectMessage(MessageOf([&] { ValidateButtonClick(view, limits); }), faulty->validateMessage, "");
                } else {
                    SelectMoveFunction(0);
                    EXPECT_EQ(MessageOf([&] { ValidateButtonClick(view, limits); }), "");
                }
                break;
            case Command::ValidateAll: {
                // The callback runs once for each candidate, after its selection. The substitution
                // has to come before the click, which validates whatever routine is current. The
                // report still carries the registry's name for the replaced candidate, because
                // only the routine was exchanged.
                ValidateAllButtonClick(view, state, [&](MainView& v) {
                    SubstituteFaulty();
                    ValidateButtonClick(v, limits);
                });
                // Has to be fatal: the loop below indexes the report by candidate, and a shorter
                // report would be read past its end.
                ASSERT_EQ(view.report.size(), static_cast<size_t>(view.SelectorItemCount()));
                for (int i = 0; i < view.SelectorItemCount(); ++i)
                    EXPECT_EQ(view.report[i], std::string(Candidates()[i].name) +
                                                  (faulty != nullptr && i == kFaultyIndex ? "\tFailed" : "\tPassed"));
                break;
            }
            case Command::Benchmark:
                if (faulty != nullptr) CurrentMoveFunction = faulty->routine;
                else SelectMoveFunction(0);
                // The report line takes its name from the selector's text, so it reads "Faulty"
                // here even when the good candidate 0 is the one that runs.
                view.selectorText = "Faulty";
                BenchmarkButtonClick(view, state, [] { return -1; }, tools);
                ASSERT_EQ(view.report.size(), 1u);
                if (benchmarkFails) {
                    EXPECT_EQ(view.report[0], "Faulty\tFailed");
                    EXPECT_EQ(view.status, "Stopped on exception");
                } else {
                    // Seven tabs separate eight fields. A failed line has a single tab, as in
                    // "Faulty\tFailed", so the count tells a score from a failure without fixing
                    // the figures.
                    EXPECT_EQ(TabsIn(view.report[0]), 7u) << view.report[0];
                }
                break;
            case Command::SubBenchmarkButton:
                if (faulty != nullptr) CurrentMoveFunction = faulty->routine;
                else SelectMoveFunction(0);
                // The one whose buffer ends where its moves end: a write past the count meets the slack.
                if (benchmarkFails) {
                    ExpectMessage(MessageOf([&] { SubBenchmark5SpeedButtonClick(view, state, tools); }),
                                  faulty->benchmarkMessage, "SubBenchmark5");
                    // A failed sub-benchmark must leave its field empty, so that no figure from an
                    // unfinished run is shown as a result.
                    EXPECT_EQ(view.EditText(Control::SubBenchmark5Edit), "");
                } else {
                    EXPECT_EQ(MessageOf([&] { SubBenchmark5SpeedButtonClick(view, state, tools); }), "");
                    EXPECT_NE(view.EditText(Control::SubBenchmark5Edit), "");
                }
                break;
            case Command::BenchAll: {
                // BenchmarkAllButtonClick takes no callback for the single candidate, so the
                // repaint of the view is used to slip the faulty move in. This relies on a repaint
                // between selecting a candidate and timing it.
                view.onRepaint = [this] { SubstituteFaulty(); };
                BenchmarkAllButtonClick(view, state, [] { return -1; }, tools);
                ASSERT_EQ(view.report.size(), static_cast<size_t>(view.SelectorItemCount()));
                for (int i = 0; i < view.SelectorItemCount(); ++i) {
                    if (benchmarkFails && i == kFaultyIndex)
                        EXPECT_EQ(view.report[i], faultyName + "\tFailed");
                    else
                        EXPECT_EQ(TabsIn(view.report[i]), 7u) << view.report[i];
                }
                // The next candidate's results are those of a run without the faulty one.
                const auto withFaulty = test::Fields(view.report[kFaultyIndex + 1]);
                // Needs a candidate after kFaultyIndex in the registry. The clean run comes after
                // the whole command and selects that candidate itself.
                const auto without = test::Fields(CleanBenchmarkLine(kFaultyIndex + 1));
                // The first two of the eight fields are left out and the other six have to be
                // equal as text. That is possible because the times come from a stepping counter
                // and not from a real clock.
                EXPECT_EQ(std::vector<std::string>(withFaulty.begin() + 2, withFaulty.end()),
                          std::vector<std::string>(without.begin() + 2, without.end()));
                break;
            }
            case Command::HeadlessValidate: {
                std::vector<std::string> names(kHeadlessNames.begin(), kHeadlessNames.end() - 1);
                if (faulty != nullptr) {
                    AddCandidates({{kFaultyName, faulty->routine}});
                    names.push_back(kFaultyName);
                }
                HeadlessOptions options;
                options.names = names;
                // Several jobs at once, so that the good candidates may be validated while the
                // faulty one fails.
                options.jobs = 4;
                std::ostringstream out, err;
                const int code = ValidateCommand(options, state, out, err, progress,
                                                 limits);
                const std::vector<std::string> lines = Lines(out.str());
                // Four good candidates give four lines. The faulty one adds two, its "Failed" line
                // and an indented reason, which makes six.
                ASSERT_EQ(lines.size(), faulty != nullptr ? 6u : 4u) << out.str();
                for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(lines[i].ends_with("\tPassed")) << lines[i];
                EXPECT_EQ(code, faulty != nullptr ? 1 : 0) << err.str();
                if (faulty != nullptr) {
                    EXPECT_EQ(lines[4], std::string(kFaultyName) + "\tFailed");
                    // Fatal because substr(2) throws on a line shorter than two characters. The
                    // two spaces are the indentation of a reason line and not part of the message.
                    ASSERT_TRUE(lines[5].starts_with("  "));
                    ExpectMessage(lines[5].substr(2), faulty->validateMessage, "");
                }
                break;
            }
            case Command::Workloads: {
                workload::WorkloadPlan plan;
                plan.mixes = {MatrixMix()};
                plan.levels = test::ShortLevels();
                std::vector<workload::WorkloadCandidate> candidates;
                // The faulty candidate goes first, so that the good one runs after it and would
                // show damage it left behind. runs[0] is the faulty run only when there is one;
                // runs.back() is the good one in both cases.
                if (faulty != nullptr) candidates.push_back({kFaultyName, faulty->routine});
                candidates.push_back({"Move_RTL_IA32_1", Move_RTL_IA32_1});
                // Starts from default tools and takes over only the two time limits, so the
                // fixture's stepping counter is not used here.
                BenchTools workloadTools;
                workloadTools.callTimeLimit = tools.callTimeLimit;
                workloadTools.spanTimeLimit = tools.spanTimeLimit;
                workloadTools.pinToProcessor = false;
                const auto runs = workload::RunWorkloads(plan, candidates, workloadTools, test::ShortWorkloadLimits());
                ASSERT_EQ(runs.size(), candidates.size());
                if (faulty != nullptr) {
                    EXPECT_EQ(runs[0].failed, !faulty->workloadMessage.empty()) << runs[0].message;
                    if (!faulty->workloadMessage.empty()) ExpectMessage(runs[0].message, faulty->workloadMessage, "Workload");
                }
                EXPECT_FALSE(runs.back().failed) << runs.back().message;
                EXPECT_EQ(runs.back().results.size(), 2u);
                break;
            }
            case Command::Scaling:
            case Command::ScalingMix: {
                const bool withMix = command == Command::ScalingMix;
                const scaling::ScalingSetup setup = MatrixScalingSetup(withMix);
                // Two threads where the host allows it, one on a single processor.
                const int threads = std::min<int>(2, static_cast<int>(setup.processors.size()));
                if (faulty != nullptr) {
                    const scaling::ScalingPoint point =
                        scaling::MeasureScaling(faulty->routine, scaling::Level::L1, threads, setup);
                    // The mix decides which text applies. The workload text serves two commands,
                    // so the place is handed to ExpectMessage separately, as "Workload" there and
                    // "Scaling" here.
                    const std::string& expected = withMix ? faulty->workloadMessage : faulty->scalingMessage;
                    EXPECT_EQ(point.failed, !expected.empty()) << point.message;
                    if (!expected.empty()) ExpectMessage(point.message, expected, "Scaling");
                }
                // Measured with the same setup and thread count after the faulty move, so a
                // failure here points to something the faulty run left behind.
                const scaling::ScalingPoint good = scaling::MeasureScaling(Move_RTL_IA32_1, scaling::Level::L1, threads, setup);
                EXPECT_FALSE(good.failed) << good.message;
                EXPECT_GT(good.TotalBytesPerSecond(), 0);
                break;
            }
            case Command::HeadlessBench: {
                std::vector<std::string> names = {"Move_KYR_SSE2_10"};
                if (faulty != nullptr) {
                    AddCandidates({{kFaultyName, faulty->routine}});
                    names.push_back(kFaultyName);
                }
                HeadlessOptions options;
                options.names = names;
                std::ostringstream out, err;
                const int code = BenchCommand(options, state, out, err, progress, -1, tools);
                const std::vector<std::string> lines = Lines(out.str());
                // One line for each name and one more for the reason of a failure: 1 without a
                // faulty candidate, 2 when the faulty move scores, 3 when it fails.
                ASSERT_EQ(lines.size(), names.size() + (benchmarkFails ? 1 : 0)) << out.str();
                EXPECT_EQ(TabsIn(lines[0]), 7u) << lines[0];
                EXPECT_EQ(code, benchmarkFails ? 1 : 0) << err.str();
                if (faulty != nullptr) {
                    if (benchmarkFails) {
                        EXPECT_EQ(lines[1], std::string(kFaultyName) + "\tFailed");
                        test::ExpectReasonLine(lines[2], faulty->benchmarkMessage);
                    } else {
                        EXPECT_EQ(TabsIn(lines[1]), 7u) << lines[1];
                    }
                }
                break;
            }
        }
        // Reached after each command whose ASSERTs held; a fatal failure in the switch returns
        // before it.
        ExpectProcessModes();
    }

    // A good candidate after it validates and benchmarks normally, its sub-benchmark
    // results those of a clean run.
    void ExpectGoodCandidateAfterwards() {
        // The selection comes first because the current move may still be the faulty routine. The
        // checks below use a new view, so that text left by the command cannot pass for their
        // result.
        SelectMoveFunction(0);
        RecordingView after;
        EXPECT_EQ(MessageOf([&] { ValidateButtonClick(after, limits); }), "");
        EXPECT_EQ(after.status, "Finished");
        after.selectorText = std::string(Candidates()[0].name);
        test::SteppingCounter afterCounter{test::kTicksPerSecond, 1'000};
        BenchmarkButtonClick(after, state, [] { return -1; }, CleanTools(afterCounter));
        ASSERT_EQ(after.report.size(), 1u);
        EXPECT_EQ(TabsIn(after.report[0]), 7u) << after.report[0];
        const auto scored = test::Fields(after.report[0]);
        const auto clean = test::Fields(CleanBenchmarkLine(0));
        // Two runs of candidate 0, each with a counter of its own, have to agree in the fields
        // after the second. A difference means that the command before them still affects the
        // measurements.
        EXPECT_EQ(std::vector<std::string>(scored.begin() + 2, scored.end()),
                  std::vector<std::string>(clean.begin() + 2, clean.end()));
        ExpectProcessModes();
    }

    static inline int counterSeed = 0;
    // Points into the test's parameter and owns nothing. Null stands for good candidates only,
    // which is how the library tests use RunCommand.
    const FaultyKind* faulty = nullptr;
    fs::path folder;
    AppState state;
    ValidationLimits limits;
    test::SteppingCounter counter{test::kTicksPerSecond, 1'000};
    BenchTools tools;
    RecordingView view;
    // Has to be declared before progress, whose initialiser uses it: members are initialised in
    // the order of their declaration.
    std::FILE* progressStream = std::tmpfile();
    ProgressLine progress{progressStream, false};
};

// The parameter comes in through a second base class and not through the fixture, so that two
// suites with different parameter types can share CommandRunTest.
class FaultyBlockCandidateTest : public CommandRunTest,
                            public testing::WithParamInterface<std::tuple<FaultyKind, Command>> {};

TEST_P(FaultyBlockCandidateTest, FailsReportedAndTheProgramGoesOn) {
    faulty = &std::get<0>(GetParam());
    RunCommand(std::get<1>(GetParam()));
    // Cleared before the good candidate runs, and the added candidate is taken out of the
    // registry, so that what follows works with the ordinary set. This also happens after a failed
    // ASSERT in RunCommand, which leaves only that function.
    faulty = nullptr;
    RemoveAddedCandidates();
    ExpectGoodCandidateAfterwards();
}

// Ten kinds with ten commands give a hundred tests, with names such as MovesHalf_BenchAll.
INSTANTIATE_TEST_SUITE_P(
    EveryKindEveryCommand, FaultyBlockCandidateTest, testing::Combine(testing::ValuesIn(kKinds), kEveryCommand),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + CommandName(std::get<1>(info.param));
    });

// A library whose own code is faulty: named once as it loads, or refused, and every
// command runs as without it.
struct LibraryKind {
    const char* name;
    const char* library;
    std::string message;  // after "candidate library FILE "
};

// The messages are compared whole. "within 1 s" comes from the limit passed to
// LoadCandidateLibraries in the test, so the two have to change together. In the first row 1F80 is
// the default MXCSR, and 9FC0 is that value with flush-to-zero (8000) and denormals-are-zero
// (0040) added.
const LibraryKind kLibraryKinds[] = {
    {"FastMath", "broken_fast_math_constructor",
     "changed MXCSR from 1F80 to 9FC0 when loaded (built with -ffast-math?); restored"},
    {"HangingEntryPoint", "broken_hanging_entry_point",
     "not loaded: its entry point ostrel_candidates did not return within 1 s"},
    {"ThrowingEntryPoint", "broken_throws_int",
     "not loaded: its entry point ostrel_candidates threw an exception that is not a std::exception"},
    // Its constructors change the process state: put back, or refused when it cannot be.
    {"FolderConstructor", "broken_folder_constructor", "changed the current folder when loaded; restored"},
    {"HandlerConstructor", "broken_handler_constructor", "changed the SIGSEGV handler when loaded; restored"},
    {"ThreadConstructor", "broken_thread_constructor", "not loaded: it left a thread running when loaded"},
};

// faulty stays null in this suite, so RunCommand takes its good-candidate branches and expects
// each candidate to pass or score.
class FaultyLibraryTest : public CommandRunTest,
                          public testing::WithParamInterface<std::tuple<LibraryKind, Command>> {};

TEST_P(FaultyLibraryTest, IsNamedAndEveryCommandRunsAsWithoutIt) {
    const LibraryKind& kind = std::get<0>(GetParam());
    // A copy of its own, so that its constructors run here even when the library was loaded before.
    const std::string file = (folder / (std::string(kind.library) + ".so")).string();
    fs::copy_file(std::string(OSTREL_TEST_LIBRARY_DIR) + "/" + kind.library + ".so", file);
    const std::vector<std::string> messages = LoadCandidateLibraries({file}, std::chrono::seconds(1)).All();
    // Looks for the one expected message among all of them and prints the whole list when it is
    // not there.
    EXPECT_NE(std::find(messages.begin(), messages.end(), "candidate library " + file + " " + kind.message),
              messages.end())
        << testing::PrintToString(messages);
    // Checked before the command runs, so that a mode left changed by the loading is not put down
    // to the command, or hidden by it.
    ExpectProcessModes();
    RunCommand(std::get<1>(GetParam()));
    ExpectGoodCandidateAfterwards();
}

INSTANTIATE_TEST_SUITE_P(
    EveryKindEveryCommand, FaultyLibraryTest, testing::Combine(testing::ValuesIn(kLibraryKinds), kEveryCommand),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + CommandName(std::get<1>(info.param));
    });

}  // namespace
}  // namespace ostrel
