// SPDX-License-Identifier: Apache-2.0
// Every kind of faulty candidate through every command that runs one: the program
// stays alive, the failure is reported, the modes are the process's own afterwards,
// and a good candidate after it validates and benchmarks as usual.
#include <gtest/gtest.h>
#include <signal.h>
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
#include "app/guarded_move.h"
#include "app/registry.h"
#include "benchmark/benchmark_commands.h"
#include "benchmark/sub_benchmarks.h"
#include "cli/headless_bench.h"
#include "cli/headless_validate.h"
#include "platform/fault_trap.h"
#include "platform/process_state.h"
#include "platform/x87.h"
#include "tests/benchmark/bench_fixture.h"
#include "tests/support/calling_modes.h"
#include "tests/support/recording_view.h"
#include "tests/validation/fault_matrix.h"
#include "tests/validation/faulty_moves.h"
#include "tests/validation/state_moves.h"
#include "validation/validate_all.h"
#include "validation/validation_run.h"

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

// Ends in a space because the rows append the register in brackets, giving "Register not preserved
// in SubBenchmark5 (R12)". It has to be defined before kKinds, since objects in one source file
// are initialised in the order of their definition.
const std::string kSpanRegister = "Register not preserved in SubBenchmark5 ";

// The first message is for the validating commands, the second for the benchmarking ones. An empty
// first message means that the move passes validation, because its fault acts only in timed spans.
// No row has an empty second message, so the benchmark cases below expect a failure without
// asking.
const FaultyKind kKinds[] = {
    {"MmxDirty", MoveLeavingMmxDirty, kEmmsMissing, kEmmsMissing},
    {"DirectionFlag", MoveLeavingDirectionFlagSet, kDirectionFlagSet, kDirectionFlagSet},
    {"WritesPastTheCount", test::WritesAFewBytesPast, "Move wrote past the end of the block in Validate17 (3 bytes beyond)",
     "Move wrote 3 bytes beyond the destination in sub-benchmark 5"},
    {"Rbp", MoveClobberingRbp, kRegistersNotPreserved, kRegistersNotPreserved},
    {"ControlWord", MoveChangingControlWord, kControlWordChanged, kControlWordChanged},
    {"Mxcsr", MoveChangingMxcsr, kMxcsrChanged, kMxcsrChanged},
    {"NeverReturns", NeverReturns, kCallOverrun, kCallOverrun},
    // Gets through its first call: the probe's next call hangs.
    {"HangsAfterItsFirstCall", test::HangsAfterItsFirstCall, kCallOverrun, kCallOverrun},
    {"AccessViolation", test::CrashesAlways, kFault, kFault},
    {"IllegalInstruction", ExecutesIllegalInstruction, "Illegal instruction at address ...",
     "Illegal instruction at address ..."},
    {"X87Fault", DividesByZeroOnTheX87, "Floating point division by zero at address ...",
     "Floating point division by zero at address ..."},
    {"SmashedReturnAddress", SmashesItsReturnAddress, kFault, kFault},
    {"ZeroStackPointer", ZeroesTheStackPointer, kFault, kFault},
    {"StackPointerMoved8", ReturnsWithStackMoved8, kStackPointerNotPreserved, kStackPointerNotPreserved},
    {"StackPointerMoved72", ReturnsWithStackMoved72, kStackPointerNotPreserved, kStackPointerNotPreserved},
    {"X87ValueLeft", MoveLeavingAnX87Value, kX87StackNotEmpty, kX87StackNotEmpty},
    {"X87ExceptionPending", MoveLeavingAnX87ExceptionPending, kX87ExceptionPending, kX87ExceptionPending},
    {"Aborts", CallsAbort, "Move aborted", "Move aborted"},
    {"Breakpoint", HitsABreakpoint, "Move hit a breakpoint", "Move hit a breakpoint"},
    {"SmashesZeros", SmashesZeros, kStackOverwritten, kStackOverwritten},
    {"SmashesAPattern", SmashesAPattern, kStackOverwritten, kStackOverwritten},
    {"SmashesRandomBytes", SmashesRandomBytes, kStackOverwritten, kStackOverwritten},
    // Only for some arguments: the probes make every distinct call of a span.
    {"RbxToOddDestinations", BreaksRbxToAnOddDestination, kRegistersNotPreserved, kRegistersNotPreserved},
    // Only inside timed spans: the checks at each span's end.
    {"R12InTimedSpans", BreaksR12InTimedSpans, "", kSpanRegister + "(R12)"},
    {"CountGrowsInTimedSpans", GrowsTheCountInTimedSpans, "", kSpanRegister + "(RBP)"},
    {"StackPointerMovedInTimedSpans", MovesTheStackInTimedSpans, "", kSpanRegister + "(RSP)"},
    {"SmashesInTimedSpans", SmashesTheStackInTimedSpans, "", kStackOverwritten},
    {"HangsInTimedSpans", HangsInTimedSpans, "", kSpanOverrun},
};

// With the kinds that change the process state.
std::vector<FaultyKind> EveryKind() {
    // The state kinds have a single message, which is used for all the commands. Their processWide
    // flag is copied as well, because ValidateJobs chooses the number of jobs by it; the rows of
    // kKinds leave it false.
    std::vector<FaultyKind> kinds(std::begin(kKinds), std::end(kKinds));
    for (const test::StateKind& kind : test::kStateKinds)
        kinds.push_back({kind.name, kind.routine, kind.message, kind.message, kind.message, kind.message,
                         kind.processWide});
    return kinds;
}

// A new command also has to be added to CommandName, to the switch of the test and to the list in
// INSTANTIATE_TEST_SUITE_P.
enum class Command { Validate, ValidateAll, Benchmark, SubBenchmarkButton, BenchAll, ValidateJobs, Bench };

const char* CommandName(Command command) {
    switch (command) {
        case Command::Validate: return "Validate";
        case Command::ValidateAll: return "ValidateAll";
        case Command::Benchmark: return "Benchmark";
        case Command::SubBenchmarkButton: return "SubBenchmarkButton";
        case Command::BenchAll: return "BenchAll";
        case Command::ValidateJobs: return "ValidateJobs";
        default: return "Bench";
    }
}

sigset_t SignalMask() {
    sigset_t mask;
    // With a null new set the first argument is ignored: the call only reads the calling thread's
    // mask and changes nothing.
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    return mask;
}

// The signal mask is compared with one taken earlier, because it depends on how the test was
// started, whereas the other modes have fixed values. An x87 stack that is not empty would make
// later floating point code overflow it and compute with NaNs.
void ExpectProcessModes(const sigset_t& mask) {
    EXPECT_EQ(ReadFpuControlWord(), kProcessFpuControlWord);
    EXPECT_EQ(test::ReadMxcsrControlBits(), kDefaultMxcsr);
    EXPECT_FALSE(test::DirectionFlagSet());
    EXPECT_TRUE(test::X87StackEmpty());
    const sigset_t now = SignalMask();
    // sigset_t has no comparison of its own, so membership is compared signal by signal, and the
    // number of a signal that differs is printed.
    for (int signal = 1; signal < SIGRTMAX; ++signal)
        EXPECT_EQ(sigismember(&now, signal), sigismember(&mask, signal)) << signal;
}

// The sub-benchmarks' counter, which arms the faults of the timed spans at every read.
class ArmingCounter : public test::SteppingCounter {
  public:
    using SteppingCounter::SteppingCounter;
    // Arming at the read puts the fault into the timed span: the probes before it run unarmed and
    // pass, and the span's first reading of the counter switches the fault on. The flag is set
    // before the base class reads, so that it holds as soon as the span begins.
    bool Count(int64_t& ticks) override {
        timedSpanArmed = 1;
        return SteppingCounter::Count(ticks);
    }
};

// Where the two headless commands meet the faulty candidate: in the registry after the
// nineteen, beside good ones.
const std::string kFaultyName = "Move_FAULTY_1";
// Registered for the same routine as Move_RTL_IA32_1, directly after the faulty one, so that the
// headless benchmark runs a good move straight after the failure.
const std::string kGoodAfterName = "Move_GOOD_1";

// Each test has its own folder, state, counter and view. The selected move, the registry and the
// arming flags are shared by the whole process, so the constructor and the destructor reset them.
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
        tools.spanTimeLimit = test::kHangSpanLimit;
        test::ResetCallCount();
        test::ResetStateMoves();
        // The last reading of the counter in an earlier test leaves the flag at 1. Without this
        // reset, a move that is faulty only in timed spans could already fail in Validate, where
        // it is expected to pass.
        timedSpanArmed = 0;
    }
    // Runs after a failed ASSERT and after a skipped test too, so the next test starts with
    // candidate 0 and without added candidates.
    ~FaultyCandidateTest() override {
        RemoveAddedCandidates();
        fs::remove_all(folder);
        SelectMoveFunction(0);
    }

    // Puts the faulty candidate in the place of candidate kFaultyIndex once that is selected.
    void SubstituteFaulty() {
        // Takes effect only while the registry's routine for kFaultyIndex is current, so it has to
        // be called between the selection of a candidate and its first call.
        if (CurrentMoveFunction == Candidates()[kFaultyIndex].routine) CurrentMoveFunction = Kind().routine;
        // Set again for each candidate, so that a good one does not run under the limits meant for
        // the faulty one.
        test::LimitsFor(CurrentMoveFunction == Kind().routine, tools, limits.callTimeLimit, test::kHangSpanLimit);
    }

    const FaultyKind& Kind() const { return std::get<0>(GetParam()); }

    static inline int counterSeed = 0;
    fs::path folder;
    AppState state;
    ValidationLimits limits;
    ArmingCounter counter{test::kTicksPerSecond, 1'000};
    BenchTools tools;
    RecordingView view;
    // Initialised before the constructor's body and before any candidate runs, so it is the mask
    // that the test has to end with.
    const sigset_t mask = SignalMask();
    // The whole process state as the test found it, compared at its end.
    ProcessState before;
};

// The next candidate's report line is that of a run without the faulty one.
void ExpectCleanRunResults(const std::string& line, int index, const BenchTools& tools, const AppState& state) {
    // Compares a report line with a second benchmark of candidate index. That run has its own
    // view, a copy of the state and a plain counter that does not arm the faults. Afterwards
    // candidate index is still selected, so a caller that goes on has to select again.
    RecordingView cleanView;
    test::SteppingCounter cleanCounter{test::kTicksPerSecond, 1'000};
    BenchTools cleanTools = tools;
    cleanTools.counter = &cleanCounter;
    AppState cleanState = state;
    SelectMoveFunction(index);
    cleanView.selectorText = Candidates()[static_cast<size_t>(index)].name;
    BenchmarkButtonClick(cleanView, cleanState, [] { return -1; }, cleanTools);
    ASSERT_EQ(cleanView.report.size(), 1u);
    const auto withFaulty = test::Fields(line);
    const auto without = test::Fields(cleanView.report[0]);
    // Fatal, because the iterators below start at the third field: a "Failed" line has only two
    // fields, and a shorter one would be read past its end.
    ASSERT_EQ(withFaulty.size(), 8u) << line;
    // The name and the field after it are left out, which lets a candidate registered under
    // another name be compared; the remaining six have to be equal as text.
    EXPECT_EQ(std::vector<std::string>(withFaulty.begin() + 2, withFaulty.end()),
              std::vector<std::string>(without.begin() + 2, without.end()));
}

TEST_P(FaultyCandidateTest, FailsReportedAndTheProgramGoesOn) {
    const FaultyKind& kind = Kind();
    // Some kinds cannot show their fault on every host. The skip leaves the test here, before a
    // move is called.
    if (test::CannotShow(kind.routine))
        GTEST_SKIP() << "on one processor every affinity is the same";
    switch (std::get<1>(GetParam())) {
        case Command::Validate:
            CurrentMoveFunction = kind.routine;
            ExpectMessage(MessageOf([&] { ValidateButtonClick(view, limits); }), kind.validateMessage, "");
            break;
        case Command::ValidateAll: {
            // The exchange has to come before the click, which validates the routine that is
            // current at that moment. An exception from the click is expected to end up as a
            // "Failed" line, with the remaining candidates still validated.
            ValidateAllButtonClick(view, state, [&](MainView& v) {
                SubstituteFaulty();
                ValidateButtonClick(v, limits);
            });
            ASSERT_EQ(view.report.size(), static_cast<size_t>(CandidateCount()));
            // A kind that is faulty only in timed spans has no validation message, so its line has
            // to read "Passed" like the others.
            const bool passes = kind.validateMessage.empty();
            for (int i = 0; i < CandidateCount(); ++i)
                EXPECT_EQ(view.report[i], std::string(Candidates()[i].name) +
                                              (i == kFaultyIndex && !passes ? "\tFailed" : "\tPassed"));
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
            // The repaint is the hook by which the faulty move replaces the selected one; it has
            // to come after the selection and before the timing.
            view.onRepaint = [this] { SubstituteFaulty(); };
            BenchmarkAllButtonClick(view, state, [] { return -1; }, tools);
            ASSERT_EQ(view.report.size(), static_cast<size_t>(CandidateCount()));
            EXPECT_EQ(view.report[kFaultyIndex], std::string(Candidates()[kFaultyIndex].name) + "\tFailed");
            // The candidate directly after the faulty one would be the first to show a disturbed
            // state, so its figures are compared with a run of its own.
            ExpectCleanRunResults(view.report[kFaultyIndex + 1], kFaultyIndex + 1, tools, state);
            break;
        }
        case Command::ValidateJobs: {
            AddCandidates({{kFaultyName, kind.routine}});
            HeadlessOptions options;
            // The faulty name stands between the good ones, yet its line is expected last: the
            // output follows the registry, where added candidates come after the built-in ones.
            options.names = {"Move_RTL_IA32_1", kFaultyName, "Move_KYR_SSE2_10"};
            // A kind that changes state of the whole process is validated with one job, so that
            // its change does not reach another candidate being validated at the same time. The
            // others run with four jobs.
            options.jobs = kind.processWide ? 1 : 4;
            std::ostringstream out;
            std::ostringstream err;
            // Not a regular file: the progress written while a worker's candidate has the
            // file-size limit at 0 is not what this test is about.
            std::FILE* progressStream = std::fopen("/dev/null", "w");
            ProgressLine progress{progressStream, false};
            const int code = ValidateCommand(options, state, out, err, progress,
                                             limits);
            std::fclose(progressStream);
            const std::vector<std::string> lines = Lines(out.str());
            const bool passes = kind.validateMessage.empty();
            // One line for each of the three names, and a fourth with the reason when the faulty
            // one fails.
            ASSERT_EQ(lines.size(), passes ? 3u : 4u) << out.str();
            EXPECT_EQ(lines[0], "Move_RTL_IA32_1\tPassed");
            EXPECT_EQ(lines[1], "Move_KYR_SSE2_10\tPassed");
            EXPECT_EQ(lines[2], kFaultyName + (passes ? "\tPassed" : "\tFailed"));
            // The indentation is part of the expected text here, so a reason line without its two
            // leading spaces fails as well.
            if (!passes) ExpectMessage(lines[3], "  " + kind.validateMessage, "");
            EXPECT_EQ(code, passes ? 0 : 1);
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
            const std::vector<std::string> lines = Lines(out.str());
            // The faulty candidate's "Failed" line, its reason, and then the score of the good
            // one, which shows that the run went on after the failure.
            ASSERT_EQ(lines.size(), 3u) << out.str();
            EXPECT_EQ(lines[0], kFaultyName + "\tFailed");
            test::ExpectReasonLine(lines[1], kind.benchmarkMessage);
            EXPECT_EQ(code, 1);
            // Compared with candidate 0, which has to be the routine registered as kGoodAfterName.
            // The different name does not matter, since the first two fields are not compared.
            ExpectCleanRunResults(lines[2], 0, tools, state);
            break;
        }
    }
    // Checked here, before the good candidate runs, so that a mode left changed by the faulty one
    // is seen at once, and again after the good one.
    ExpectProcessModes(mask);
    RemoveAddedCandidates();

    // A good candidate after it validates and benchmarks normally.
    SelectMoveFunction(0);
    RecordingView after;
    EXPECT_EQ(MessageOf([&] { ValidateButtonClick(after, limits); }), "");
    EXPECT_EQ(after.status, "Finished");
    after.selectorText = std::string(Candidates()[0].name);
    // Uses the fixture's arming counter on purpose or not, the good move has to score with it: the
    // flag matters only to the moves that look at it.
    BenchmarkButtonClick(after, state, [] { return -1; }, tools);
    ASSERT_EQ(after.report.size(), 1u);
    EXPECT_EQ(TabsIn(after.report[0]), 7u) << after.report[0];
    ExpectProcessModes(mask);
    // Everything put back that can be; a thread started on this thread runs on. The
    // commands other than the in-process Validate and Validate all call the move in a
    // worker process: its thread went with it.
    const Command command = std::get<1>(GetParam());
    // Only for a move called in this process can the thread still be running here, and that is the
    // case for two of the seven commands.
    const bool threadHere = kind.routine == test::StartsAThread &&
                            (command == Command::Validate || command == Command::ValidateAll);
    // Restore puts back what differs from the state at the start and returns a text for what it
    // could not put back. An empty text is therefore expected, except for the thread, which cannot
    // be undone.
    EXPECT_EQ(before.Restore(), threadHere ? "left a thread running" : "");
}

INSTANTIATE_TEST_SUITE_P(
    EveryKindEveryCommand, FaultyCandidateTest,
    testing::Combine(testing::ValuesIn(EveryKind()),
                     testing::Values(Command::Validate, Command::ValidateAll, Command::Benchmark,
                                     Command::SubBenchmarkButton, Command::BenchAll,
                                     Command::ValidateJobs, Command::Bench)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + CommandName(std::get<1>(info.param));
    });

// Each sub-benchmark on its own: a duty broken inside its timed span only is found by
// the checks at the span's end; one broken for some of the span's arguments only, by
// the probes before it.
struct SpanCase {
    std::string name;
    int subBenchmark;
    MoveFunction routine;
    // Returns nonzero for the arguments at which the move is to break RBX, and is null for the
    // routines that do not ask. It is a plain function pointer, so the lambdas in SpanCases must
    // not capture anything.
    int (*predicate)(const void*, void*, int32_t);  // for BreaksRbxWhenAsked
    std::string message;
};

// GoogleTest finds this by the type's namespace and prints the case's name with it; otherwise it
// would print the bytes of the struct.
void PrintTo(const SpanCase& c, std::ostream* out) { *out << c.name; }

// The tests look only at the exception, so the score is returned but not used. Sub-benchmark 2 is
// the one that needs a size, here 65536 bytes.
long double RunSubBenchmark(int number, MainView& view, const BenchTools& tools) {
    switch (number) {
        case 1: return SubBenchmark1(view, tools);
        case 2: return SubBenchmark2(view, 64 * 1024, tools);
        case 3: return SubBenchmark3(view, tools);
        case 4: return SubBenchmark4(view, tools);
        default: return SubBenchmark5(view, tools);
    }
}

// Four faults in each of five sub-benchmarks and four argument-dependent ones give 24 cases.
std::vector<SpanCase> SpanCases() {
    std::vector<SpanCase> cases;
    for (int n = 1; n <= 5; ++n) {
        const std::string where = "SubBenchmark" + std::to_string(n);
        // Ends in an open bracket, and each case adds the register: "R12)" makes "Register not
        // preserved in SubBenchmark3 (R12)".
        const std::string registerMessage = "Register not preserved in " + where + " (";
        cases.push_back({where + "_R12", n, BreaksR12InTimedSpans, nullptr, registerMessage + "R12)"});
        cases.push_back({where + "_CountGrows", n, GrowsTheCountInTimedSpans, nullptr, registerMessage + "RBP)"});
        // Sub-benchmark 2's walks arm the fault again at every move: the stack pointer
        // climbs on the candidate stack until it meets the page above it.
        cases.push_back({where + "_StackPointer", n, MovesTheStackInTimedSpans, nullptr,
                         n == 2 ? kFault : registerMessage + "RSP)"});
        cases.push_back({where + "_Smash", n, SmashesTheStackInTimedSpans, nullptr, kStackOverwritten});
    }
    // Arguments the first call of a size does not have.
    const auto sub1 = [](const void* s, void* d, int32_t) {
        // True for a source 8 bytes and a destination 1 byte past a multiple of 16, such as
        // addresses ending in hexadecimal 8 and 1.
        return static_cast<int>((reinterpret_cast<uintptr_t>(s) & 15) == 8 && (reinterpret_cast<uintptr_t>(d) & 15) == 1);
    };
    // True only above 1,500,000 bytes, so the smaller counts of sub-benchmark 3 pass and one of
    // its largest has to be probed to find the fault.
    const auto sub3 = [](const void*, void*, int32_t count) { return static_cast<int>(count > 1'500'000); };
    // True for a destination 40 bytes into a 64-byte cache line: at 104 the remainder is 104 - 64
    // = 40.
    const auto sub4 = [](const void*, void* d, int32_t) { return static_cast<int>((reinterpret_cast<uintptr_t>(d) & 63) == 40); };
    const auto sub5 = [](const void* s, void* d, int32_t) {
        // True when the destination lies exactly 300 bytes above the source, whatever the two
        // addresses are.
        return static_cast<int>(static_cast<uint8_t*>(d) - static_cast<const uint8_t*>(s) == 300);
    };
    // These four expect the message without a sub-benchmark's name, which is the one a single
    // guarded call gives: the probes are to find the fault before the timed span begins.
    cases.push_back({"SubBenchmark1_SomeMisalignment", 1, BreaksRbxWhenAsked, sub1, kRegistersNotPreserved});
    cases.push_back({"SubBenchmark3_CompetingCount", 3, BreaksRbxWhenAsked, sub3, kRegistersNotPreserved});
    cases.push_back({"SubBenchmark4_SomeStartPosition", 4, BreaksRbxWhenAsked, sub4, kRegistersNotPreserved});
    cases.push_back({"SubBenchmark5_SomeShift", 5, BreaksRbxWhenAsked, sub5, kRegistersNotPreserved});
    return cases;
}

class SpanCheckTest : public testing::TestWithParam<SpanCase> {};

TEST_P(SpanCheckTest, FindsTheBrokenDutyAndRestoresTheState) {
    const sigset_t mask = SignalMask();
    // Both variables are global. The flag may still be 1 from an earlier test, and the predicate
    // has to be in place before the move's first call.
    timedSpanArmed = 0;
    breakPredicate = GetParam().predicate;
    ArmingCounter counter{test::kTicksPerSecond, 1'000};
    BenchTools tools;
    tools.counter = &counter;
    tools.repetitions = test::kShortRepetitions;
    tools.callTimeLimit = std::chrono::seconds(1);
    tools.spanTimeLimit = std::chrono::seconds(2);
    RecordingView view;
    CurrentMoveFunction = GetParam().routine;
    ExpectMessage(MessageOf([&] { RunSubBenchmark(GetParam().subBenchmark, view, tools); }), GetParam().message, "");
    ExpectProcessModes(mask);
    // The same sub-benchmark of a good candidate afterwards.
    SelectMoveFunction(0);
    // Runs with the same counter and tools, so a pass shows that the failed run left neither of
    // them, nor the process, in a state that disturbs a good move.
    EXPECT_EQ(MessageOf([&] { RunSubBenchmark(GetParam().subBenchmark, view, tools); }), "");
}

INSTANTIATE_TEST_SUITE_P(EverySubBenchmark, SpanCheckTest, testing::ValuesIn(SpanCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace ostrel
