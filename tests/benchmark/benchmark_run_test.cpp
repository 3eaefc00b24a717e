// SPDX-License-Identifier: Apache-2.0
#include "benchmark/benchmark_run.h"

#include <gtest/gtest.h>
#include <sched.h>

#include "benchmark/benchmark_commands.h"
#include "benchmark/sub_benchmarks.h"
#include "benchmark/text_forms.h"
#include "platform/processors.h"
#include "platform/x87.h"
#include "tests/benchmark/bench_fixture.h"
#include "tests/support/shared_value.h"

// Checks a single benchmark run from measured values to what the window shows: the report line,
// the result fields, the best sum, the status, and the order of repaints and message rounds. Tests
// choose the routine through CurrentMoveFunction and the time step through the tools, then read
// the recording view. Candidates run in a worker process, so anything they observe has to come
// back through a shared value. The last tests cover the buttons, which repeat runs, pause between
// them or sort the report.
extern "C" __attribute__((aligned(16), noinline)) void AlignedForwardingMove(const void* source,
                                                                             void* dest,
                                                                             int32_t count) {
    Move_RTL_IA32_1(source, dest, count);
}

namespace ostrel {
namespace {

using test::Event;
using test::Fields;

// The order matters: entry i belongs to field 2 + i of the report line and to entry i of the
// expected events.
const Control kResultEdits[] = {Control::SubBenchmark1Edit, Control::SubBenchmark2Edit,
                                Control::SubBenchmark3Edit, Control::SubBenchmark4Edit,
                                Control::SubBenchmark5Edit};

class RunBenchmarkTest : public test::BenchFixture {
  protected:
    // One millisecond a read: sub-benchmark 3 gives 1907 MB/s, sub-benchmark 5 119209.29.
    test::SteppingCounter slow{test::kTicksPerSecond, 1'000'000};

    BenchTools SlowTools() {
        BenchTools tools = Tools();
        tools.counter = &slow;
        return tools;
    }
};

TEST_F(RunBenchmarkTest, ReportLineHoldsNameDigitWeightedValuesAndSum) {
    RunBenchmark(view, state, SlowTools());
    ASSERT_EQ(view.report.size(), 1u);
    const std::string& line = view.report[0];
    // Seven tabs separate the name, the address digit, five weighted results and the sum.
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 7);
    const auto fields = Fields(line);
    ASSERT_EQ(fields.size(), 8u);
    EXPECT_EQ(fields[0], "Move_RTL_IA32_1");
    // AddressText gives 16 digits, so position 15 is the last hexadecimal digit of the routine's
    // address.
    EXPECT_EQ(fields[1], AddressText(reinterpret_cast<uintptr_t>(&Move_RTL_IA32_1)).substr(15));
    // The fields hold weighted values: 1907 x 0.83 = 1582.81 is shown as 1583, and for
    // sub-benchmark 5 119209.29 x 0.1215 = 14483.93 is shown as 14484.
    EXPECT_EQ(fields[4], "1583");
    EXPECT_EQ(fields[6], "14484");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(fields[2 + i], view.EditText(kResultEdits[i])) << i;
    EXPECT_EQ(fields[7], view.EditText(Control::BenchmarkEdit));
    EXPECT_EQ(view.EditText(Control::BestBenchmarkEdit), fields[7]);
    EXPECT_EQ(view.EditText(Control::AllBenchmarkEdit), fields[7]);
    EXPECT_EQ(view.status, "Finished");
}

TEST_F(RunBenchmarkTest, SumsTheWeightedResultsInExtendedPrecision) {
    RunBenchmark(view, state, SlowTools());
    // A second view takes the output of the repeated measurements, so the report under test stays
    // as it was. The repeat gives the same results because only the difference between counter
    // reads matters, not where the counter stands.
    test::RecordingView alone;
    const long double results[5] = {
        SubBenchmark1(alone, SlowTools()), SubBenchmark2(alone, state.CacheSizeBytes, SlowTools()),
        SubBenchmark3(alone, SlowTools()), SubBenchmark4(alone, SlowTools()),
        SubBenchmark5(alone, SlowTools())};
    // The weights stay doubles and are widened only for the product. Writing them as long double
    // literals would change the last bits and break the exact comparison of the sum.
    const double weights[5] = {0.35, 1.6, 0.83, 3.08, 0.1215};
    long double sum = 0;
    for (int i = 0; i < 5; ++i) {
        const long double weighted = results[i] * static_cast<long double>(weights[i]);
        EXPECT_EQ(Fields(view.report[0])[2 + i], FixedText(weighted, 0)) << i;
        // Adds the unrounded values, so the printed sum can differ slightly from the total of the
        // five printed fields.
        sum += weighted;
    }
    EXPECT_EQ(state.BestBenchmark, sum);
    EXPECT_EQ(Fields(view.report[0])[7], FixedText(sum, 0));
}

TEST_F(RunBenchmarkTest, AddressDigitOfASixteenByteAlignedRoutineIsZero) {
    // An address that is a multiple of 16 ends in the hexadecimal digit 0.
    CurrentMoveFunction = AlignedForwardingMove;
    RunBenchmark(view, state, Tools());
    EXPECT_EQ(Fields(view.report.at(0)).at(1), "0");
}

TEST_F(RunBenchmarkTest, BestBenchmarkRisesOnlyForALargerSum) {
    RunBenchmark(view, state, SlowTools());
    const long double sum = state.BestBenchmark;
    ASSERT_GT(sum, 0);

    // With a better sum already stored, the run must leave it alone. The best field then shows the
    // stored value, while the benchmark field shows the sum of this run.
    state.BestBenchmark = sum + 1000;
    RunBenchmark(view, state, SlowTools());
    EXPECT_EQ(state.BestBenchmark, sum + 1000);
    EXPECT_EQ(view.EditText(Control::BestBenchmarkEdit), FixedText(sum + 1000, 0));
    EXPECT_EQ(view.EditText(Control::BenchmarkEdit), FixedText(sum, 0));

    state.BestBenchmark = sum;
    RunBenchmark(view, state, SlowTools());
    EXPECT_EQ(state.BestBenchmark, sum);
}

TEST_F(RunBenchmarkTest, AFailureInSubBenchmark3KeepsTheLaterFields) {
    // The marker text shows afterwards which fields the run has written and which it has not
    // reached.
    for (Control edit : kResultEdits) view.SetEditText(edit, "old");
    for (Control edit :
         {Control::BenchmarkEdit, Control::BestBenchmarkEdit, Control::AllBenchmarkEdit})
        view.SetEditText(edit, "old");
    slow.failFrequencyRead = 3;  // sub-benchmark 3 reads the third frequency
    RunBenchmark(view, state, SlowTools());

    // Each result is shown as soon as it is measured, so the first two are already replaced when
    // the third measurement fails.
    EXPECT_NE(view.EditText(Control::SubBenchmark1Edit), "old");
    EXPECT_NE(view.EditText(Control::SubBenchmark2Edit), "old");
    for (Control edit :
         {Control::SubBenchmark3Edit, Control::SubBenchmark4Edit, Control::SubBenchmark5Edit,
          Control::BenchmarkEdit, Control::BestBenchmarkEdit, Control::AllBenchmarkEdit})
        EXPECT_EQ(view.EditText(edit), "old") << static_cast<int>(edit);
    EXPECT_EQ(view.report, std::vector<std::string>{"Move_RTL_IA32_1\tFailed"});
    EXPECT_EQ(view.status, "Stopped on exception");
    EXPECT_EQ(state.BestBenchmark, 0);
}

TEST_F(RunBenchmarkTest, ACandidateThatThrowsOrFaultsFails) {
    // The report takes the name from the selector, not from the routine, so both failing routines
    // are listed as Move_KYR_SSE_10.
    view.SelectSelectorItem(5);
    for (MoveFunction failing : {&test::ThrowingMove, &test::FaultingMove}) {
        CurrentMoveFunction = failing;
        RunBenchmark(view, state, Tools());
        EXPECT_EQ(view.report.back(), "Move_KYR_SSE_10\tFailed");
        EXPECT_EQ(view.status, "Stopped on exception");
    }
    EXPECT_EQ(view.report.size(), 2u);
    // Neither an exception nor a fault in a candidate may leave the caller with a changed control
    // word.
    EXPECT_EQ(ReadFpuControlWord(), kProcessFpuControlWord);
}

// The affinity set the candidate saw on its first call, in its worker process.
struct SeenProcessors {
    int count = 0;
    // A plain array inside the shared object, because the heap memory of a vector filled by the
    // worker would not be visible to the test.
    int processors[CPU_SETSIZE];
    std::vector<int> Seen() const { return {processors, processors + count}; }
};
SeenProcessors& processorsSeen = test::SharedValue<SeenProcessors>();
void AffinityRecordingMove(const void* source, void* dest, int32_t count) {
    // A count of zero marks the first call. The set is taken only then, and later calls just move
    // the bytes, so the run completes normally.
    if (processorsSeen.count == 0)
        for (const int processor : AllowedProcessors()) processorsSeen.processors[processorsSeen.count++] = processor;
    Move_RTL_IA32_1(source, dest, count);
}

TEST_F(RunBenchmarkTest, RunsOnOneProcessorAndGivesTheOthersBack) {
    const std::vector<int> before = AllowedProcessors();
    // The throwing routine shows that the processors are also given back when a run fails.
    for (MoveFunction move : {&AffinityRecordingMove, &test::ThrowingMove}) {
        // Without this reset the recorder would take the run for one already recorded and keep the
        // old set.
        processorsSeen.count = 0;
        CurrentMoveFunction = move;
        RunBenchmark(view, state, Tools());
        // Only the recording routine fills the set; the throwing one leaves the count at zero.
        if (move == &AffinityRecordingMove) {
            EXPECT_EQ(processorsSeen.count, 1);
        }
        EXPECT_EQ(AllowedProcessors(), before);
    }
    processorsSeen.count = 0;
    BenchTools unpinned = Tools();
    unpinned.pinToProcessor = false;
    CurrentMoveFunction = AffinityRecordingMove;
    RunBenchmark(view, state, unpinned);
    // With pinning switched off the worker sees the same set as the test process.
    EXPECT_EQ(processorsSeen.Seen(), before);
}

TEST_F(RunBenchmarkTest, ClosingTheWindowEndsTheRun) {
    // Unlike a failing candidate, a cancelled run is not turned into a "Failed" line. The
    // exception passes through RunBenchmark to the caller.
    view.onProcessMessages = [] { throw RunCancelled{}; };
    EXPECT_THROW(RunBenchmark(view, state, Tools()), RunCancelled);
    EXPECT_TRUE(view.report.empty());
}

TEST_F(RunBenchmarkTest, RepaintsAndHandlesMessagesAfterEachResult) {
    view.recordEvents = true;
    RunBenchmark(view, state, Tools());
    // The event expected directly after each result text; the third result is followed by a
    // message round instead of a repaint.
    const std::string after[5] = {Event("repaint"), Event("repaint"), Event("messages"),
                                  Event("repaint"), Event("repaint")};
    for (int i = 0; i < 5; ++i) {
        const auto shown =
            std::find_if(view.events.begin(), view.events.end(), [&](const std::string& e) {
                return e.starts_with(Event("text", kResultEdits[i]) + ": ");
            });
        ASSERT_NE(shown, view.events.end()) << i;
        EXPECT_EQ(shown[1], after[i]) << i;
    }
    const std::string sum = view.EditText(Control::BenchmarkEdit);
    const std::vector<std::string> ending = {Event("text", Control::BenchmarkEdit, sum),
                                             Event("text", Control::BestBenchmarkEdit, sum),
                                             Event("text", Control::AllBenchmarkEdit, sum),
                                             Event("report", view.report.back()), Event("repaint")};
    EXPECT_EQ(std::vector<std::string>(view.events.end() - 5, view.events.end()), ending);
    // Sub-benchmark 1 repaints twice per size and handles messages once, 2 handles
    // messages twice, 3 and 4 repaint twice; the run adds five repaints and one round.
    EXPECT_EQ(view.repaints, 2 * 49 + 2 * 47 + 2 * 141 + 5);
    EXPECT_EQ(view.messageRounds, 49 + 2 * 40 + 1);
}

// The buttons.

TEST_F(RunBenchmarkTest, BenchTwiceAppendsBothSums) {
    BenchmarkTwiceButtonClick(view, state, SlowTools());
    const std::string sum = view.EditText(Control::BenchmarkEdit);
    // The field starts empty, so there is no leading semicolon. Both sums are equal because the
    // counter moves by the same step in both runs.
    EXPECT_EQ(view.EditText(Control::AllBenchmarkEdit), sum + ";" + sum);
    ASSERT_EQ(view.report.size(), 2u);
    EXPECT_EQ(view.report[0], view.report[1]);
}

TEST_F(RunBenchmarkTest, BenchThreeTimesPausesBeforeTheThirdRun) {
    std::vector<std::pair<uint32_t, size_t>> pauses;  // (milliseconds, report lines by then)
    BenchTools tools = Tools();
    // Replaces the real wait and notes how many runs had finished. The single entry {1000, 2}
    // means one pause of a second, after the second run.
    tools.sleep = [&](uint32_t milliseconds) {
        pauses.emplace_back(milliseconds, view.report.size());
    };
    view.SetEditText(Control::AllBenchmarkEdit, "7");
    BenchThreeTimesButtonClick(view, state, tools);
    EXPECT_EQ(pauses, (std::vector<std::pair<uint32_t, size_t>>{{1000, 2}}));
    EXPECT_EQ(view.report.size(), 3u);
    const std::string all = view.EditText(Control::AllBenchmarkEdit);
    // The old "7" and three new sums are joined by three semicolons.
    EXPECT_EQ(std::count(all.begin(), all.end(), ';'), 3);
    EXPECT_TRUE(all.starts_with("7;"));
}

TEST_F(RunBenchmarkTest, BenchmarkButtonClearsTheBarsAndSortsAfterTheRun) {
    for (Control series : {Control::Series1, Control::Series2, Control::Series3, Control::Series5})
        view.AddSeriesPoint(series, 0.5, 1, kRed);
    view.AddReportLine("Low\t0\t0\t0\t0\t0\t0\t1");
    view.recordEvents = true;
    size_t linesWhenSorted = 0;
    BenchmarkButtonClick(
        view, state,
        [&] {
            // The callback that supplies the sort column also notes the report length. Two lines
            // by then show that it is asked after the new line was added.
            linesWhenSorted = view.report.size();
            return 5;
        },
        SlowTools());
    EXPECT_EQ(
        std::vector<std::string>(view.events.begin(), view.events.begin() + 4),
        (std::vector<std::string>{
            Event("clear series", Control::Series1), Event("clear series", Control::Series2),
            Event("clear series", Control::Series3), Event("clear series", Control::Series5)}));
    EXPECT_EQ(linesWhenSorted, 2u);
    EXPECT_TRUE(view.report[0].starts_with("Move_RTL_IA32_1\t"));
    EXPECT_EQ(view.report[1], "Low\t0\t0\t0\t0\t0\t0\t1");
    for (Control series : {Control::Series1, Control::Series2, Control::Series3, Control::Series5})
        for (const auto& point : view.series[series])
            EXPECT_NE(point.x, 0.5) << static_cast<int>(series);

    // The report keeps its two lines from the first click, and -1 as the sort column leaves the
    // order alone.
    BenchmarkButtonClick(
        view, state, [] { return -1; }, SlowTools());
    EXPECT_EQ(view.report[1], "Low\t0\t0\t0\t0\t0\t0\t1");  // unsorted: the new line stays last
    EXPECT_TRUE(view.report[2].starts_with("Move_RTL_IA32_1\t"));
}

}  // namespace
}  // namespace ostrel
