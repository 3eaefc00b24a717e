// SPDX-License-Identifier: Apache-2.0
#include "workload/workload_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "app/guarded_move.h"
#include "app/registry.h"
#include "tests/benchmark/stepping_counter.h"
#include "tests/support/shared_value.h"
#include "tests/validation/faulty_moves.h"
#include "tests/validation/state_moves.h"
#include "tests/workload/short_workloads.h"

namespace ostrel::workload {
namespace {

// The tests run RunWorkloads over small plans and check the runs it returns: the figures per mix
// and level, the exact failure messages, and that a failing candidate leaves the next one
// measurable. Where figures must be exact, a stepping counter stands in for the clock, so that
// time advances with reads of the counter and not with the load of the machine. Several faulty
// moves keep state that outlives a run, so the loops over them reset it before each case. The last
// two tests cover GeometricMean and the default limits without running a workload.
SizeMix Mix(const std::string& name, std::vector<Weighted> sizes, double overlap = 0) {
    SizeMix mix;
    mix.name = name;
    mix.sizes = std::move(sizes);
    mix.overlapProbability = overlap;
    return mix;
}

// Two mixes at two levels, so each run of a good candidate has four results and two scores. The
// weights of each mix add up to 1, and the tests rely on the mixes' names, order and mean sizes.
WorkloadPlan SmallPlan() {
    WorkloadPlan plan;
    plan.mixes = {Mix("Small", {{1, 0.3}, {7, 0.3}, {33, 0.4}}, 0.5),
                  Mix("Large", {{100, 0.5}, {2000, 0.5}})};
    plan.levels = test::ShortLevels();
    return plan;
}

// Each test that runs workloads starts from these tools and sets a counter or a call time limit on
// its own copy where it needs one.
BenchTools Tools() {
    BenchTools tools;
    tools.pinToProcessor = false;
    return tools;
}

TEST(Workloads, EachMixAndLevelGetsItsFiguresAndEachLevelTheGeometricMean) {
    WorkloadPlan plan = SmallPlan();
    plan.repetitions = 2;
    std::vector<std::string> progress;
    const std::vector<report::WorkloadRun> runs = RunWorkloads(
        plan, {{"glibc", Candidates()[0].routine}}, Tools(), test::ShortWorkloadLimits(),
        [&](const std::string& text, int64_t done, int64_t total) {
            // 2 repetitions x 1 candidate x 2 mixes x 2 levels = 8 steps.
            EXPECT_EQ(total, 8);
            // The callback comes before each step with the number of steps already done, which
            // equals the texts collected so far. A last call with 8 done and an empty text closes
            // the sequence, hence nine texts for eight steps.
            EXPECT_EQ(done, static_cast<int64_t>(progress.size()));
            progress.push_back(text);
        });
    ASSERT_EQ(runs.size(), 2u);
    ASSERT_EQ(progress.size(), 9u);
    EXPECT_EQ(progress[0], "glibc Small L1");
    EXPECT_EQ(progress.back(), "");
    for (int r = 0; r < 2; ++r) {
        const report::WorkloadRun& run = runs[static_cast<size_t>(r)];
        EXPECT_EQ(run.repetition, r);
        EXPECT_FALSE(run.failed) << run.message;
        ASSERT_EQ(run.results.size(), 4u);
        for (const report::WorkloadResult& result : run.results) {
            EXPECT_GT(result.calls, 0);
            EXPECT_EQ(result.calls % 256, 0) << "whole passes over the sequence";
            EXPECT_GT(result.nsPerCall, 0);
            EXPECT_GT(result.harnessNsPerCall, 0);
            // Small: 0.3 x 1 + 0.3 x 7 + 0.4 x 33 = 15.6 bytes. Large: 0.5 x 100 + 0.5 x 2000 =
            // 1050 bytes.
            EXPECT_DOUBLE_EQ(result.mixMeanBytes, result.mix == "Small" ? 15.6 : 1050);
            // The sequence is a finite draw from the mix, so its mean may differ from the exact
            // one, but by no more than 2%.
            EXPECT_NEAR(result.sequenceMeanBytes / result.mixMeanBytes, 1, 0.02) << result.mix;
            EXPECT_NEAR(result.bytesPerSecond, result.bytes / result.seconds, 1e-6 * result.bytesPerSecond);
            EXPECT_NEAR(result.nsPerCall, result.seconds * 1e9 / result.calls, 1e-9 * result.nsPerCall);
        }
        EXPECT_EQ(run.results[0].level, "L1");
        EXPECT_EQ(run.results[0].levelBytes, 8 << 10);
        ASSERT_EQ(run.scores.size(), 2u);
        EXPECT_EQ(run.scores[1].level, "L2");
        // Results are ordered level by level, so indexes 2 and 3 are the two mixes at L2. The
        // geometric mean of two figures is the square root of their product.
        const double mean = std::sqrt(run.results[2].bytesPerSecond * run.results[3].bytesPerSecond);
        EXPECT_NEAR(run.scores[1].bytesPerSecond, mean, 1e-12 * mean);
    }
}

// Counts the spans timed here and in the candidates' worker processes.
class SpanCountingCounter : public test::SteppingCounter {
  public:
    using SteppingCounter::SteppingCounter;
    // The base class must still see the span, so the override counts it and passes it on.
    void SpanTimed(int64_t startCount, int64_t endCount) override {
        ++spansTimed;
        SteppingCounter::SpanTimed(startCount, endCount);
    }
    // A reference to a shared value, not a plain member: a worker process would raise only its own
    // copy of a member, and the candidate's spans would be missing from the total.
    std::atomic<int>& spansTimed = test::SharedValue<std::atomic<int>>();
};

TEST(Workloads, FiguresComeFromTheCounterOverStableSpans) {
    // Every span lasts one read of this counter: 2 ms, stable at once.
    SpanCountingCounter counter(1'000'000'000, 2'000'000);
    BenchTools tools = Tools();
    tools.counter = &counter;
    WorkloadPlan plan;
    // With a single size each call moves 8 bytes, so the byte total is exact whatever order the
    // sequence is drawn in.
    plan.mixes = {Mix("Eight", {{8, 1}})};
    plan.levels = {{"L1", 4096}};
    // Caps far off, so that stability alone ends the spans on a busy machine too.
    WorkloadLimits limits = test::ShortWorkloadLimits();
    limits.timeCap = limits.harnessTimeCap = std::chrono::seconds(60);
    const auto runs = RunWorkloads(plan, {{"glibc", Candidates()[0].routine}}, tools, limits);
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].results.size(), 1u);
    const report::WorkloadResult& result = runs[0].results[0];
    EXPECT_EQ(result.calls, 256);  // one pass of the shortest sequence
    EXPECT_EQ(result.bytes, 256 * 8);
    // One step of 2,000,000 ticks at 1,000,000,000 ticks a second is 0.002 s.
    EXPECT_DOUBLE_EQ(result.seconds, 0.002);
    EXPECT_DOUBLE_EQ(result.nsPerCall, 2e6 / 256);
    // The harness's own spans also last one step, so its figure equals the candidate's: 2,000,000
    // ns / 256 = 7812.5 ns. The candidate's figure is thus reported with the harness time still in
    // it.
    EXPECT_DOUBLE_EQ(result.harnessNsPerCall, 2e6 / 256);
    EXPECT_DOUBLE_EQ(result.bytesPerSecond, 256 * 8 / 0.002);
    EXPECT_EQ(counter.spansTimed, 6);  // three of the harness, three of the candidate
}

TEST(Workloads, AFaultyCandidateFailsWithItsMessageAndTheOthersGoOn) {
    // The messages are beginnings only, compared with starts_with, because some go on with a call
    // number, an address or a time.
    const struct {
        MoveFunction move;
        const char* message;
    } cases[] = {
        {test::DropsLastByte, "Move gave a wrong result in Workload Small/L1, call "},
        {MoveClobberingRbp, "RBX, RBP, R12, R13, R14 or R15 register not preserved"},
        {MoveLeavingDirectionFlagSet, "Direction flag not cleared"},
        {test::CrashesAlways, "Access violation at address "},
        {test::HangsAfterItsFirstCall, "Move did not return within "},
    };
    BenchTools tools = Tools();
    tools.callTimeLimit = std::chrono::milliseconds(300);
    for (const auto& c : cases) {
        // The call count outlives a run, so each case starts it afresh and does not depend on the
        // case before.
        test::ResetCallCount();
        const std::vector<report::WorkloadRun> runs =
            RunWorkloads(SmallPlan(), {{"faulty", c.move}, {"glibc", Candidates()[0].routine}}, tools,
                         test::ShortWorkloadLimits());
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_TRUE(runs[0].failed) << c.message;
        EXPECT_TRUE(runs[0].message.starts_with(c.message)) << runs[0].message;
        // A failed run keeps no partial figures, while its scores still list both levels.
        EXPECT_TRUE(runs[0].results.empty());
        ASSERT_EQ(runs[0].scores.size(), 2u);  // the levels it failed at, for the data files
        EXPECT_FALSE(runs[1].failed) << runs[1].message;
        EXPECT_EQ(runs[1].results.size(), 4u);
    }
}

TEST(Workloads, AMoveThatChangesTheProcessStateFailsAndTheNextMeasuresAsAlone) {
    // Every span one read of a stepping counter, caps far off: the figures do not depend
    // on the machine, so the good candidate's are compared with those of a run alone.
    const auto run = [](const std::vector<WorkloadCandidate>& candidates) {
        // Each run gets a new counter, so the run alone and the run after a faulty candidate start
        // from the same count.
        test::SteppingCounter counter(1'000'000'000, 2'000'000);
        BenchTools tools = Tools();
        tools.counter = &counter;
        WorkloadLimits limits = test::ShortWorkloadLimits();
        limits.timeCap = limits.harnessTimeCap = std::chrono::seconds(60);
        return RunWorkloads(SmallPlan(), candidates, tools, limits);
    };
    const auto alone = run({{"glibc", Candidates()[0].routine}});
    ASSERT_EQ(alone.size(), 1u);
    for (const test::StateKind& kind : test::kStateKinds) {
        if (test::CannotShow(kind.routine)) continue;
        // What one kind leaves behind in the moves' own state must not reach the next kind.
        test::ResetStateMoves();
        const auto runs = run({{"faulty", kind.routine}, {"glibc", Candidates()[0].routine}});
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_TRUE(runs[0].failed) << kind.name;
        EXPECT_EQ(runs[0].message, kind.message);
        EXPECT_FALSE(runs[1].failed) << kind.name << ": " << runs[1].message;
        // The sizes must agree before the loop below uses one index for both runs.
        ASSERT_EQ(runs[1].results.size(), alone[0].results.size()) << kind.name;
        for (size_t i = 0; i < runs[1].results.size(); ++i) {
            // Exact equality is meant, for seconds too: a state change carried over from the
            // faulty candidate that altered the spans or the passes would show here.
            EXPECT_EQ(runs[1].results[i].calls, alone[0].results[i].calls) << kind.name;
            EXPECT_EQ(runs[1].results[i].seconds, alone[0].results[i].seconds) << kind.name;
        }
    }
}

TEST(Workloads, AWriteBeyondTheDestinationFailsTheCandidateAtItsFirstCall) {
    // One-byte calls in a buffer of 260 bytes: the bytes around each destination are
    // checked after its call, inside the buffer as beyond it.
    WorkloadPlan plan;
    plan.mixes = {Mix("Edge", {{1, 1}})};
    plan.levels = {{"L1", 260}};
    const auto runs = RunWorkloads(plan, {{"past", test::WritesAFewBytesPast}}, Tools(),
                                   test::ShortWorkloadLimits());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].failed);
    // Naming call 1 shows that the check follows each call and does not wait for the end of the
    // sequence.
    EXPECT_EQ(runs[0].message, "Move wrote 3 bytes beyond the destination in Workload Edge/L1, call 1");
}

// Arms the faults of the timed spans (faulty_moves.h) at the start count of the first
// span after the harness's three.
class ArmingAfterTheHarness : public test::SteppingCounter {
  public:
    ArmingAfterTheHarness() : SteppingCounter(1'000'000'000, 2'000'000) {}
    bool Count(int64_t& ticks) override {
        // A span takes two reads, its start and its end, so the harness's three spans use six. The
        // test is made before the base class takes the read, so the seventh read arms the faults.
        // The 6 must change if the harness times another number of spans.
        if (countReads == 6) timedSpanArmed = 1;
        return SteppingCounter::Count(ticks);
    }
};

TEST(Workloads, ADutyBrokenInsideATimedSpanIsNamed) {
    const struct {
        MoveFunction move;
        std::string message;
    } cases[] = {
        {BreaksR12InTimedSpans, "Register not preserved in Workload Eight/L1 (R12)"},
        {GrowsTheCountInTimedSpans, "Register not preserved in Workload Eight/L1 (RBP)"},
        {MovesTheStackInTimedSpans, "Register not preserved in Workload Eight/L1 (RSP)"},
        {SmashesTheStackInTimedSpans, kStackOverwritten},
    };
    WorkloadPlan plan;
    plan.mixes = {Mix("Eight", {{8, 1}})};
    plan.levels = {{"L1", 4096}};
    WorkloadLimits limits = test::ShortWorkloadLimits();
    limits.timeCap = limits.harnessTimeCap = std::chrono::seconds(60);
    for (const auto& c : cases) {
        // The case before has armed the flag, and left armed it would let the fault strike during
        // the untimed calls. The new counter below starts its reads from zero for the same reason.
        timedSpanArmed = 0;
        ArmingAfterTheHarness counter;
        BenchTools tools = Tools();
        tools.counter = &counter;
        const auto runs = RunWorkloads(plan, {{"faulty", c.move}, {"glibc", Candidates()[0].routine}}, tools, limits);
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_TRUE(runs[0].failed);
        EXPECT_EQ(runs[0].message, c.message);
        EXPECT_FALSE(runs[1].failed) << runs[1].message;
    }
    // The flag is global, so it is cleared for tests that run later in this process.
    timedSpanArmed = 0;
}

TEST(Workloads, GeometricMean) {
    // The square root of 2 x 8 = 16 is 4.
    EXPECT_DOUBLE_EQ(GeometricMean({2, 8}), 4);
    EXPECT_DOUBLE_EQ(GeometricMean({5}), 5);
    // No figures give 0, and one zero among the figures makes the whole mean exactly 0.
    EXPECT_EQ(GeometricMean({}), 0);
    EXPECT_EQ(GeometricMean({3, 0}), 0);
}

TEST(Workloads, TheRealLimits) {
    // The other tests run with shortened limits, so the defaults are pinned here by themselves.
    const WorkloadLimits limits;
    EXPECT_EQ(limits.shortestSpan, std::chrono::milliseconds(10));
    EXPECT_EQ(limits.tolerance, 0.01);
    EXPECT_EQ(limits.stableSpans, 3);
    EXPECT_EQ(limits.shortestSequence, 4096u);
}

}  // namespace
}  // namespace ostrel::workload
