// SPDX-License-Identifier: Apache-2.0
// Candidates that take their worker process down, or leave something behind in it,
// through every command that runs one: the program lives, the candidate fails with a
// message that says how its process ended, and the candidate after it keeps its
// verdict and its figures.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/app_state.h"
#include "app/registry.h"
#include "benchmark/benchmark_commands.h"
#include "cli/headless_bench.h"
#include "cli/headless_validate.h"
#include "platform/text_file.h"
#include "tests/benchmark/bench_fixture.h"
#include "tests/support/recording_view.h"
#include "tests/validation/fault_matrix.h"
#include "tests/validation/process_faults.h"
#include "tests/validation/short_limits.h"
#include "platform/processors.h"
#include "scaling/levels.h"
#include "scaling/scaling_session.h"
#include "scaling/topology.h"
#include "tests/workload/short_workloads.h"
#include "validation/pooled_validation.h"
#include "workload/workload_run.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using test::FaultyKind;
using test::kFaultyIndex;
using test::Lines;
using test::MessageOf;
using test::RecordingView;

// The verdict of a kind whose outcome depends on what it hit: it may pass or fail,
// but it never takes the program with it. Or it fails, found by a check or by its
// thread's fault, whichever comes first.
const std::string kEither = "?";
// Demands a failure but leaves its message open, where kEither accepts a pass as well.
const std::string kFails = "!";

// Each row has two expected texts, since validation and benchmarks may see the same fault
// differently: a thread left writing must fail one of them but may get through the other. An exit
// with code 0 counts as a failure too, because the candidate never returned to its caller.
// Blocking signals does not hold back the fault of a null write: the kernel ends the process with
// SIGSEGV all the same.
const FaultyKind kKinds[] = {
    {"ExitCode0", test::ExitsWithCode0, "Move ended its process with exit code 0", "Move ended its process with exit code 0"},
    {"ExitCode3", test::ExitsWithCode3, "Move ended its process with exit code 3", "Move ended its process with exit code 3"},
    {"Sigkill", test::RaisesSigkill, "Move killed its process with SIGKILL", "Move killed its process with SIGKILL"},
    {"Sigterm", test::RaisesSigterm, "Move killed its process with SIGTERM", "Move killed its process with SIGTERM"},
    {"SignalsBlockedThenNullWrite", test::BlocksSignalsThenWritesNull, "Move killed its process with SIGSEGV",
     "Move killed its process with SIGSEGV"},
    {"WritesAboveItsFrame", test::WritesAboveItsFrame, kEither, kEither},
    {"ForksOnce", test::ForksOnce, "Move started a process", "Move started a process"},
    {"LeavesAThreadWriting", test::LeavesAThreadWriting, kFails, kEither},
};

// A new command needs an entry here, a name in CommandName, a branch in the test's switch and a
// place in the list of the instantiation.
enum class Command {
    Validate,
    ValidatePooled,
    ValidateAll,
    ValidateJobs,
    Benchmark,
    SubBenchmarkButton,
    BenchAll,
    Bench,
    Workloads,
    Scaling
};

// The names become part of the test names, which must be unique within the suite. The default
// branch serves Scaling, so a value without its own case would share that name.
const char* CommandName(Command command) {
    switch (command) {
        case Command::Validate: return "Validate";
        case Command::ValidatePooled: return "ValidatePooled";
        case Command::ValidateAll: return "ValidateAll";
        case Command::ValidateJobs: return "ValidateJobs";
        case Command::Benchmark: return "Benchmark";
        case Command::SubBenchmarkButton: return "SubBenchmarkButton";
        case Command::BenchAll: return "BenchAll";
        case Command::Bench: return "Bench";
        case Command::Workloads: return "Workloads";
        default: return "Scaling";
    }
}

// Sorts expected into four cases: kEither checks nothing, "" demands a pass, kFails demands a
// failure with any message, and other text demands a failure with exactly that message. The
// message is printed when the verdict is wrong.
void ExpectVerdict(bool passed, const std::string& message, const std::string& expected) {
    if (expected == kEither) return;
    EXPECT_EQ(passed, expected.empty()) << message;
    if (!expected.empty() && expected != kFails) {
        EXPECT_EQ(message, expected);
    }
}

// Waits (for as long as it takes) until process has ended, as the kill of its worker's
// group makes it.
bool Ends(pid_t process) {
    // A pidfd can be waited on for a process that is not a child of this one, which waitpid cannot
    // do. The copy was forked by a worker, so it is at best a grandchild here.
    const int handle = static_cast<int>(syscall(SYS_pidfd_open, process, 0));
    // ESRCH means that the process has already ended and been reaped, which is the wanted result.
    // Another error proves nothing and counts as not ended.
    if (handle < 0) return errno == ESRCH;
    pollfd ended{handle, POLLIN, 0};
    // The descriptor becomes readable when the process ends. After 60 s without that poll returns
    // 0, and on an error -1, and both give false.
    const bool gone = poll(&ended, 1, 60'000) == 1;
    close(handle);
    return gone;
}

const std::string kFaultyName = "Move_FAULTY_1";
const std::string kGoodAfterName = "Move_GOOD_1";

// Holds what the commands share: short limits, a stepped clock, a recording view and a folder of
// its own for the logs. Each test gets a fresh fixture, but the candidate registry and
// CurrentMoveFunction are global and have to be put back.
class ProcessFaultTest : public testing::TestWithParam<std::tuple<FaultyKind, Command>> {
  protected:
    // The process id keeps test processes that run at the same time out of each other's folder.
    ProcessFaultTest() : folder(fs::temp_directory_path() / ("ostrel_process_fault_" + std::to_string(getpid()))) {
        fs::create_directories(folder);
        state = MakeAppState("Faulty", "9.4.1", 64, {});
        state.ValidationFileName = (folder / state.ValidationFileName).string();
        state.BenchmarkFileName = (folder / state.BenchmarkFileName).string();
        tools.counter = &counter;
        tools.repetitions = test::kShortRepetitions;
        tools.callTimeLimit = limits.callTimeLimit;
        tools.spanTimeLimit = std::chrono::seconds(2);
        test::ResetProcessFaults();
        // The runs over the selector stop after the candidate behind the faulty one.
        view.selectorItems.resize(kFaultyIndex + 2);
    }
    // The test body removes the added candidates as well, but a failed ASSERT returns before it
    // gets there, so the cleanup is repeated here.
    ~ProcessFaultTest() override {
        RemoveAddedCandidates();
        fs::remove_all(folder);
        SelectMoveFunction(0);
    }

    const FaultyKind& Kind() const { return std::get<0>(GetParam()); }
    // For commands that walk the selector themselves: when the walk reaches the candidate at
    // kFaultyIndex, the faulty routine takes its place. The registry stays as it is, so the report
    // keeps the candidate's own name. Further calls during the same candidate do nothing, because
    // the current routine no longer matches.
    void SubstituteFaulty() {
        if (CurrentMoveFunction == Candidates()[kFaultyIndex].routine) CurrentMoveFunction = Kind().routine;
    }

    fs::path folder;
    AppState state;
    ValidationLimits limits = test::ShortLimits();
    // Time advances by a set step for each read, not with the machine, which is what allows
    // figures of separate runs to be compared for equality.
    test::SteppingCounter counter{test::kTicksPerSecond, 1'000};
    BenchTools tools;
    RecordingView view;
};

// The report lines of the one block of a log: after its date and header, before its end.
std::vector<std::string> LoggedLines(const std::string& log) {
    const std::vector<std::string> lines = LoadLines(log);
    // Three lines are the least for which begin + 2 does not pass end - 1; they give an empty
    // result. Five lines give the third and the fourth.
    if (lines.size() < 3) return {};
    return {lines.begin() + 2, lines.end() - 1};
}

// The report line of candidate index, benchmarked alone.
std::string CleanRunLine(int index, const BenchTools& tools, const AppState& state) {
    RecordingView clean;
    test::SteppingCounter cleanCounter{test::kTicksPerSecond, 1'000};
    // The copy still points to the caller's counter, so it is given the fresh one; the run then
    // neither uses up nor depends on the caller's readings.
    BenchTools cleanTools = tools;
    cleanTools.counter = &cleanCounter;
    AppState cleanState = state;
    // This changes the global selection and does not restore it, so callers must be done with the
    // candidate they had selected.
    SelectMoveFunction(index);
    clean.selectorText = Candidates()[static_cast<size_t>(index)].name;
    BenchmarkButtonClick(clean, cleanState, [] { return -1; }, cleanTools);
    // With an empty report, at throws and the test fails, where an index would read past the end.
    return clean.report.at(0);
}

// The figures of a report line, without its name and address digit.
std::vector<std::string> Figures(const std::string& line) {
    const auto fields = test::Fields(line);
    // A line with fewer than two fields gives an empty list; the minimum keeps the start from
    // passing the end.
    return {fields.begin() + std::min<size_t>(2, fields.size()), fields.end()};
}

// Runs one faulty kind through one command, checks the verdict in the form that command reports
// it, and then goes on to the checks all commands share: started processes are gone and a good
// candidate gets its usual result. A failed ASSERT in a branch leaves the whole test, so the
// shared checks are then skipped.
TEST_P(ProcessFaultTest, FailsWithHowItsProcessEndedAndTheNextKeepsItsFigures) {
    const FaultyKind& kind = Kind();
    std::string message;
    switch (std::get<1>(GetParam())) {
        case Command::Validate:
        case Command::ValidatePooled:
            CurrentMoveFunction = kind.routine;
            // These commands report a failure by throwing, so the text of the exception serves as
            // both verdict and message: empty means passed.
            message = MessageOf([&] {
                ValidateOnWorkers(view, limits, std::get<1>(GetParam()) == Command::Validate ? 1 : 4);
            });
            ExpectVerdict(message.empty(), message, kind.validateMessage);
            break;
        case Command::ValidateAll: {
            std::vector<ValidationOutcome> outcomes;
            ValidateAllOnWorkers(
                view, state, limits, 1, [&](const std::string&, const ValidationOutcome& o) { outcomes.push_back(o); },
                [&](int) { SubstituteFaulty(); });
            // One outcome for each candidate up to the one behind the faulty one shows that the
            // run went on after the failure.
            ASSERT_EQ(outcomes.size(), static_cast<size_t>(kFaultyIndex + 2));
            for (int i = 0; i < kFaultyIndex + 2; ++i)
                if (i != kFaultyIndex) {
                    EXPECT_TRUE(outcomes[i].passed) << i << outcomes[i].message;
                }
            ExpectVerdict(outcomes[kFaultyIndex].passed, outcomes[kFaultyIndex].message, kind.validateMessage);
            // The log must hold the same lines as the view, the faulty candidate's included.
            EXPECT_EQ(LoggedLines(state.ValidationFileName), view.report);
            break;
        }
        case Command::ValidateJobs: {
            AddCandidates({{kFaultyName, kind.routine}});
            HeadlessOptions options;
            options.names = {"Move_RTL_IA32_1", kFaultyName, "Move_KYR_SSE2_10"};
            options.jobs = 4;
            std::ostringstream out;
            std::ostringstream err;
            // Progress goes to a temporary file that disappears when closed, so it cannot mix with
            // the lines under test.
            std::FILE* progressStream = std::tmpfile();
            ProgressLine progress{progressStream, false};
            const int code = ValidateCommand(options, state, out, err, progress, limits);
            std::fclose(progressStream);
            const std::vector<std::string> lines = Lines(out.str());
            ASSERT_GE(lines.size(), 3u) << out.str();
            EXPECT_EQ(lines[0], "Move_RTL_IA32_1\tPassed");
            EXPECT_EQ(lines[1], "Move_KYR_SSE2_10\tPassed");
            const bool passed = lines[2] == kFaultyName + "\tPassed";
            // The faulty candidate is named second but printed third, whether it passes or fails,
            // so its line is looked for after both good ones.
            EXPECT_TRUE(passed || lines[2] == kFaultyName + "\tFailed") << lines[2];
            ASSERT_EQ(lines.size(), passed ? 3u : 4u) << out.str();
            // A failure adds a fourth line with the reason behind two spaces, which substr(2)
            // takes off before the comparison.
            ExpectVerdict(passed, passed ? "" : lines[3].substr(2), kind.validateMessage);
            EXPECT_EQ(code, passed ? 0 : 1);
            break;
        }
        case Command::Benchmark: {
            CurrentMoveFunction = kind.routine;
            view.selectorText = "Faulty";
            // This command does not throw for a failed candidate: the report line says only
            // Failed, and the reason arrives through the listener.
            tools.listeners.runFailed = [&](const std::string& reason) { message = reason; };
            BenchmarkButtonClick(view, state, [] { return -1; }, tools);
            ASSERT_EQ(view.report.size(), 1u);
            ExpectVerdict(view.report[0] != "Faulty\tFailed", message, kind.benchmarkMessage);
            break;
        }
        case Command::SubBenchmarkButton:
            CurrentMoveFunction = kind.routine;
            // Unlike the benchmark button, this one lets the failure out as an exception, so no
            // listener is needed.
            message = MessageOf([&] { SubBenchmark5SpeedButtonClick(view, state, tools); });
            ExpectVerdict(message.empty(), message, kind.benchmarkMessage);
            break;
        case Command::BenchAll: {
            // There is no callback per candidate here as in ValidateAll, so the swap hangs on the
            // repaint. It works only as long as the view repaints after a candidate is selected
            // and before its routine is run.
            view.onRepaint = [this] { SubstituteFaulty(); };
            tools.listeners.runFailed = [&](const std::string& reason) { message = reason; };
            BenchmarkAllButtonClick(view, state, [] { return -1; }, tools);
            ASSERT_EQ(view.report.size(), static_cast<size_t>(kFaultyIndex + 2));
            const std::string& faulty = view.report[kFaultyIndex];
            ExpectVerdict(faulty != std::string(Candidates()[kFaultyIndex].name) + "\tFailed", message,
                          kind.benchmarkMessage);
            // The candidate behind the faulty one must show exactly the figures it gets when
            // benchmarked alone, so nothing of the fault may reach its measurements.
            EXPECT_EQ(Figures(view.report[kFaultyIndex + 1]), Figures(CleanRunLine(kFaultyIndex + 1, tools, state)));
            EXPECT_EQ(LoggedLines(state.BenchmarkFileName), view.report);
            break;
        }
        case Command::Bench: {
            AddCandidates({{kFaultyName, kind.routine}, {kGoodAfterName, Move_RTL_IA32_1}});
            HeadlessOptions options;
            options.names = {kFaultyName, kGoodAfterName};
            std::ostringstream out;
            std::ostringstream err;
            std::FILE* progressStream = std::tmpfile();
            ProgressLine progress{progressStream, false};
            const int code = BenchCommand(options, state, out, err, progress, -1, tools);
            std::fclose(progressStream);
            std::vector<std::string> lines = Lines(out.str());
            // A failed candidate's line is followed by its reason, indented.
            const bool failed = !lines.empty() && lines[0] == kFaultyName + "\tFailed";
            if (failed) {
                ASSERT_GE(lines.size(), 2u) << out.str();
                EXPECT_TRUE(lines[1].starts_with("  ")) << out.str();
                // Taking out the reason leaves one line per candidate, so the good one is at index
                // 1 whether the faulty one passed or failed.
                lines.erase(lines.begin() + 1);
            }
            ASSERT_EQ(lines.size(), 2u) << out.str();
            // A kind that may go either way has no fixed verdict or exit code. For the others a
            // text that is not empty demands a failure, and with it exit code 1.
            if (kind.benchmarkMessage != kEither) {
                EXPECT_EQ(failed, !kind.benchmarkMessage.empty()) << lines[0];
                EXPECT_EQ(code, failed ? 1 : 0);
            }
            // The name is not among the figures, so the good candidate can be compared with
            // candidate 0 although it is registered under another name.
            EXPECT_EQ(Figures(lines[1]), Figures(CleanRunLine(0, tools, state)));
            break;
        }
        case Command::Workloads: {
            workload::WorkloadPlan plan;
            workload::SizeMix mix;
            mix.name = "Small";
            mix.sizes = {{8, 0.75}, {100, 0.25}};
            plan.mixes = {mix};
            plan.levels = test::ShortLevels();
            // Every span lasts one read of the counter, 2 ms: stable at once, whatever the machine.
            workload::WorkloadLimits workloadLimits = test::ShortWorkloadLimits();
            workloadLimits.timeCap = workloadLimits.harnessTimeCap = std::chrono::seconds(60);
            // Each call makes its own counter, so the run with the faulty candidate and the run
            // without it start from the same reading.
            const auto run = [&](const std::vector<workload::WorkloadCandidate>& candidates) {
                test::SteppingCounter workloadCounter{test::kTicksPerSecond, 2'000'000};
                BenchTools workloadTools = tools;
                workloadTools.counter = &workloadCounter;
                return workload::RunWorkloads(plan, candidates, workloadTools, workloadLimits);
            };
            // The faulty candidate goes first, so that harm it leaves behind would show in the
            // results of the one after it.
            const auto runs = run({{"faulty", kind.routine}, {"glibc", Candidates()[0].routine}});
            ASSERT_EQ(runs.size(), 2u);
            ExpectVerdict(!runs[0].failed, runs[0].message, kind.benchmarkMessage);
            const auto alone = run({{"glibc", Candidates()[0].routine}});
            EXPECT_FALSE(runs[1].failed) << runs[1].message;
            // The sizes are compared first because the loop below indexes both lists by the length
            // of the second.
            ASSERT_EQ(runs[1].results.size(), alone[0].results.size());
            for (size_t i = 0; i < alone[0].results.size(); ++i)
                EXPECT_EQ(runs[1].results[i].nsPerCall, alone[0].results[i].nsPerCall) << i;
            break;
        }
        case Command::Scaling: {
            scaling::ScalingPlan plan;
            plan.candidates = {{"faulty", kind.routine}, {"glibc", Candidates()[0].routine}};
            plan.levels = {scaling::Level::L1};
            // Two thread counts give two points per candidate, the number expected of the good one
            // below.
            plan.threadCounts = {1, 2};
            plan.setup.processors = scaling::SpreadOrder(scaling::ReadPlaces(AllowedProcessors()));
            plan.setup.caches = scaling::HostCacheSizes();
            plan.setup.duration = std::chrono::milliseconds(40);
            const scaling::ScalingReport report = scaling::RunScaling(plan);
            ASSERT_EQ(report.levels.size(), 1u);
            const auto& rows = report.levels[0].candidates;
            ASSERT_EQ(rows.size(), 2u);
            ExpectVerdict(!rows[0].failed, rows[0].message, kind.benchmarkMessage);
            EXPECT_FALSE(rows[1].failed) << rows[1].message;
            ASSERT_EQ(rows[1].points.size(), 2u);
            // Its figures are the machine's of the moment: each thread count has its threads.
            for (size_t t = 0; t < 2; ++t)
                EXPECT_EQ(rows[1].points[t].perThread.size(), static_cast<size_t>(plan.threadCounts[t])) << t;
            break;
        }
    }
    // What the candidate started in its worker went with it.
    if (const pid_t copy = test::ForkedCopy(); copy != 0) {
        // The process must be gone although the test never ends it itself; the end of the worker
        // has to take it along.
        EXPECT_TRUE(Ends(copy));
    }
    RemoveAddedCandidates();

    // A good candidate after it validates and benchmarks as it does alone.
    SelectMoveFunction(0);
    // A new view, so that status and report can only come from the runs below.
    RecordingView after;
    EXPECT_EQ(MessageOf([&] { ValidateOnWorkers(after, limits, 1); }), "");
    EXPECT_EQ(after.status, "Finished");
    after.selectorText = std::string(Candidates()[0].name);
    // The counter in tools has already advanced during the command, while CleanRunLine starts a
    // fresh one. The figures still agree because they rest on differences between readings, not on
    // the readings themselves.
    BenchmarkButtonClick(after, state, [] { return -1; }, tools);
    ASSERT_EQ(after.report.size(), 1u);
    EXPECT_EQ(Figures(after.report[0]), Figures(CleanRunLine(0, tools, state)));
}

INSTANTIATE_TEST_SUITE_P(
    EveryKindEveryCommand, ProcessFaultTest,
    testing::Combine(testing::ValuesIn(kKinds),
                     testing::Values(Command::Validate, Command::ValidatePooled, Command::ValidateAll,
                                     Command::ValidateJobs, Command::Benchmark, Command::SubBenchmarkButton,
                                     Command::BenchAll, Command::Bench, Command::Workloads,
                                     Command::Scaling)),
    [](const auto& info) {
        // Gives names such as ExitCode0_Validate, 80 in all from 8 kinds and 10 commands.
        // GoogleTest accepts only letters, digits and underscores in them.
        return std::string(std::get<0>(info.param).name) + "_" + CommandName(std::get<1>(info.param));
    });

// A worker the watchdog cannot stop falls silent and is ended: alone and in the pool.
TEST(SilentWorker, IsEndedAndItsCandidateFailsWithTheWaitItHad) {
    const ValidationLimits limits = test::ShortLimits();
    // One worker and four must give the same message, so the limit on silence has to hold in both
    // arrangements.
    for (const int workers : {1, 4}) {
        RecordingView view;
        CurrentMoveFunction = test::BlocksSignalsThenSpins;
        EXPECT_EQ(MessageOf([&] { ValidateOnWorkers(view, limits, workers); }),
                  "Move's process did not answer within 6 s")
            << workers;
    }
    // This test has no fixture to put the global selection back, so it does so itself; otherwise a
    // routine that never returns would stay selected.
    SelectMoveFunction(0);
}

}  // namespace
}  // namespace ostrel
