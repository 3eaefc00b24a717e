// SPDX-License-Identifier: Apache-2.0
// Many threads moving at once: where they are placed, what each moves, how a fault in
// one of them is reported, and that the machine's own figures come first.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <set>

#include "platform/process_state.h"
#include "platform/processors.h"
#include "platform/x87.h"
#include "scaling/levels.h"
#include "scaling/reference_kernels.h"
#include "scaling/scaling_run.h"
#include "scaling/scaling_session.h"
#include "scaling/topology.h"
#include "tests/validation/state_moves.h"
#include "tests/support/calling_modes.h"

extern "C" {
void ScalingBreaksR12Late(const void*, void*, int32_t);
void ScalingCrashesLate(const void*, void*, int32_t);
void ScalingMovesStackLate(const void*, void*, int32_t);
void ScalingBreaksR12VeryLate(const void*, void*, int32_t);
void ScalingMovesStackVeryLate(const void*, void*, int32_t);
void ScalingCrashesAbove1024(const void*, void*, int32_t);
// Called before each measurement that uses a Late or VeryLate routine.
void ResetScalingFaultCalls();
}

namespace ostrel::scaling {
namespace {

namespace fs = std::filesystem;

// A count of zero or less moves nothing. Without the check a negative count would turn into a huge
// size_t and memmove would run off the buffer.
void GoodMove(const void* source, void* dest, int32_t count) {
    if (count > 0) std::memmove(dest, source, static_cast<size_t>(count));
}

// Moves as memmove does, but one byte wrong when the count is above 1024.
void WrongAbove1024(const void* source, void* dest, int32_t count) {
    GoodMove(source, dest, count);
    // Flips the lowest bit of the middle byte: for a count of 2048 that is byte 1024. The other
    // sizes of SmallMix, 16 and 300, come through correct.
    if (count > 1024) static_cast<uint8_t*>(dest)[count / 2] ^= 1;
}

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text << "\n";
}

// Two last-level caches of two cores of two hardware threads: processors 0-3 and 4-7
// share a cache, n and n+2 are one core's two threads.
fs::path FakeTopology() {
    // The process id keeps test processes running side by side out of each other's folder;
    // remove_all clears what an earlier process with the same id may have left.
    const fs::path root = fs::temp_directory_path() / ("ostrel_topology_" + std::to_string(getpid()));
    fs::remove_all(root);
    for (int cpu = 0; cpu < 8; ++cpu) {
        const fs::path folder = root / ("cpu" + std::to_string(cpu));
        // Processor 6, for example, gets domainStart 4, core 2 and first 4, so its siblings are
        // written as "4,6" and its level 3 cache as "4-7".
        const int domainStart = cpu < 4 ? 0 : 4;
        const int core = cpu % 2 + (cpu < 4 ? 0 : 2);
        const int first = domainStart + cpu % 2;
        Write(folder / "topology/physical_package_id", "0");
        Write(folder / "topology/core_id", std::to_string(core));
        Write(folder / "topology/thread_siblings_list",
              std::to_string(first) + "," + std::to_string(first + 2));
        Write(folder / "cache/index0/level", "1");
        Write(folder / "cache/index0/shared_cpu_list", std::to_string(first) + "," + std::to_string(first + 2));
        Write(folder / "cache/index1/level", "3");
        Write(folder / "cache/index1/shared_cpu_list", std::to_string(domainStart) + "-" + std::to_string(domainStart + 3));
    }
    return root;
}

TEST(ScalingTopology, CoresBeforeSecondThreadsAndCachesInTurn) {
    const fs::path root = FakeTopology();
    const std::vector<ProcessorPlace> places = ReadPlaces({0, 1, 2, 3, 4, 5, 6, 7}, root.string());
    ASSERT_EQ(places.size(), 8u);
    // Expected is the lowest processor of the shared cache 4-7. Processor 6 comes second in "4,6",
    // hence rank 1, and processor 1 comes first in "1,3", hence rank 0.
    EXPECT_EQ(places[6].cacheDomain, 4);
    EXPECT_EQ(places[6].siblingRank, 1);
    EXPECT_EQ(places[1].siblingRank, 0);
    // First threads of the cores, 0, 4, 1, 5, alternating between the two caches, then the second
    // threads in the same manner.
    EXPECT_EQ(SpreadOrder(places), (std::vector<int>{0, 4, 1, 5, 2, 6, 3, 7}));
    // Of the allowed four, 1 and 5 are first threads in different caches and go first. 2 and 3
    // share the cache of 1, and 3 is the second thread of its core, so it comes last.
    EXPECT_EQ(SpreadOrder(ReadPlaces({1, 2, 3, 5}, root.string())), (std::vector<int>{1, 5, 2, 3}));
    // Without the kernel's files: every processor a core and a cache of its own.
    EXPECT_EQ(SpreadOrder(ReadPlaces({3, 1}, (root / "missing").string())), (std::vector<int>{1, 3}));
    fs::remove_all(root);
}

TEST(ScalingLevels, WhatEachThreadMoves) {
    constexpr size_t KiB = 1024, MiB = 1024 * KiB;
    // The last field is the number of last-level caches: the two of 64 MiB in the check below,
    // plus 1 MiB of L2, give the 129 MiB expected there.
    const CacheSizes caches{32 * KiB, 1 * MiB, 32 * MiB, 1};
    // The expected buffers come from simple sums. L1, L2 and LLC take a quarter of the cache, the
    // LLC's divided among the threads on it: 32 MiB / 4 / 16 = 512 KiB. DRAM adds the L3 and the
    // threads' L2s and divides by the threads: (32 + 16) / 16 = 3 MiB.
    struct Case {
        Level level;
        int threads, perDomain;
        size_t buffer, block;
    } const cases[] = {
        {Level::L1, 1, 1, 8 * KiB, 4 * KiB},
        {Level::L1, 16, 16, 8 * KiB, 4 * KiB},  // per thread: every core has its own L1
        {Level::L2, 4, 4, 256 * KiB, 64 * KiB},
        {Level::LLC, 1, 1, 8 * MiB, 1 * MiB},
        {Level::LLC, 16, 16, 512 * KiB, 256 * KiB},  // the cache's share; moves of half a buffer
        {Level::DRAM, 1, 1, 33 * MiB, 1 * MiB},   // beyond the L3 and the thread's L2
        {Level::DRAM, 16, 16, 3 * MiB, 1 * MiB},  // and beyond sixteen L2s
    };
    for (const Case& c : cases) {
        const LevelPlan plan = PlanLevel(c.level, c.threads, c.perDomain, caches);
        EXPECT_EQ(plan.bufferBytes, c.buffer) << LevelName(c.level) << " " << c.threads;
        EXPECT_EQ(plan.block, c.block) << LevelName(c.level) << " " << c.threads;
    }
    // DRAM stays beyond every last-level cache together.
    EXPECT_EQ(PlanLevel(Level::DRAM, 1, 1, {32 * KiB, 1 * MiB, 64 * MiB, 2}).bufferBytes, 129 * MiB);
    for (const Level level : kLevels) EXPECT_EQ(LevelNamed(LevelName(level)), level);
    EXPECT_EQ(LevelNamed("l1"), std::nullopt);
}

// Uses the machine's real processors and caches, so the tests cap their thread counts at
// processors.size(). 40 ms serves the tests that look for a fault; those that check how long a
// thread moved set 200 ms.
ScalingSetup SmallSetup() {
    ScalingSetup setup;
    setup.processors = SpreadOrder(ReadPlaces(AllowedProcessors()));
    setup.caches = HostCacheSizes();
    setup.duration = std::chrono::milliseconds(40);
    return setup;
}

// A batch's own cost (here 5 µs) against its calls: the batches double until one takes
// 0.5 ms, then the rate of that one sizes them to 2 ms.
TEST(ScalingRun, BatchesAreCalibratedOverDoublingLengths) {
    using std::chrono::nanoseconds;
    struct Case {
        int64_t nsPerCall;
        int64_t lastCalibration;  // calls of the batch that took long enough
    };
    for (const Case c : {Case{37, 16384}, Case{1'000'000, 1}, Case{200'000, 4}, Case{0, kMaxCallsPerBatch}}) {
        std::vector<int64_t> made;
        const int64_t calls = CalibratedBatchCalls([&](int64_t n) {
            made.push_back(n);
            return nanoseconds(c.nsPerCall == 0 ? 0 : n * c.nsPerCall + 5'000);
        });
        ASSERT_EQ(made.back(), c.lastCalibration) << c.nsPerCall;
        for (size_t i = 0; i < made.size(); ++i) ASSERT_EQ(made[i], int64_t{1} << i);
        if (c.nsPerCall == 0) {
            EXPECT_EQ(calls, kMaxCallsPerBatch);
            continue;
        }
        const double perCall = (static_cast<double>(made.back()) * c.nsPerCall + 5'000) / made.back();
        EXPECT_EQ(calls, std::max<int64_t>(1, static_cast<int64_t>(2e6 / perCall))) << c.nsPerCall;
        // The batch's own cost under 1 % of its calls' time wherever a call is short.
        if (c.nsPerCall < 20'000) {
            EXPECT_LT(5'000.0 / (calls * c.nsPerCall), 0.01) << c.nsPerCall;
        }
    }
}

// The clock of the tests that read the threads' seconds: a microsecond for every call
// of CountedMove, so that the time a thread measures is what was moved meanwhile, not
// when the scheduler ran it.
std::atomic<int64_t> countedCalls{0};

void CountedMove(const void* source, void* dest, int32_t count) {
    countedCalls.fetch_add(1, std::memory_order_relaxed);
    GoodMove(source, dest, count);
}

std::chrono::steady_clock::time_point CallClock() {
    return std::chrono::steady_clock::time_point(std::chrono::microseconds(countedCalls.load()));
}

ScalingSetup CountedSetup(ScalingSetup setup) {
    setup.clock = CallClock;
    setup.duration = std::chrono::milliseconds(2);  // 2,000 calls
    return setup;
}

// What a thread's figures hold whatever the scheduler did: its minimum of calls, and
// seconds that take in every call it timed; alone, the whole duration too (no other
// thread moves, so its clock stands still from the start to its first call).
void ExpectMovedForTheWholeTime(const ScalingPoint& point, const ScalingSetup& setup) {
    for (const ThreadFigures& thread : point.perThread) {
        EXPECT_GE(thread.calls, setup.minimumCalls);
        EXPECT_GT(thread.bytes, 0);
        EXPECT_GE(thread.seconds, static_cast<double>(thread.calls) * 1e-6);
        if (point.threads == 1) {
            EXPECT_GE(thread.seconds, std::chrono::duration<double>(setup.duration).count());
        }
    }
}

TEST(ScalingRun, EveryThreadMovesOnItsOwnProcessorForTheWholeTime) {
    const ScalingSetup setup = CountedSetup(SmallSetup());
    for (const int threads : {1, std::min<int>(2, static_cast<int>(setup.processors.size()))}) {
        const ScalingPoint point = MeasureScaling(CountedMove, Level::L2, threads, setup);
        ASSERT_FALSE(point.failed) << point.message;
        ASSERT_EQ(point.perThread.size(), static_cast<size_t>(threads));
        ExpectMovedForTheWholeTime(point, setup);
        std::set<int> processors;
        for (const ThreadFigures& thread : point.perThread) {
            processors.insert(thread.processor);
            EXPECT_EQ(thread.bytes % static_cast<int64_t>(point.plan.block), 0);
        }
        EXPECT_EQ(processors.size(), static_cast<size_t>(threads));
        EXPECT_NEAR(point.TotalBytesPerSecond(), point.MeanBytesPerSecondPerThread() * threads, 1);
        EXPECT_LE(point.SlowestShare(), point.FastestShare());
        EXPECT_NEAR(point.SlowestShare() + (threads == 2 ? point.FastestShare() : 0), 1.0, 1e-9);
    }
}

// However short the time, and however late the scheduler wakes a thread, each makes its
// minimum of calls: with none asked for, one batch.
TEST(ScalingRun, EveryThreadMovesAtLeastItsMinimumOfCalls) {
    ScalingSetup setup = SmallSetup();
    setup.duration = std::chrono::milliseconds(0);
    const int threads = std::min<int>(3, static_cast<int>(setup.processors.size()));
    for (const int64_t minimum : {int64_t{1}, int64_t{5000}}) {
        setup.minimumCalls = minimum;
        const ScalingPoint point = MeasureScaling(GoodMove, Level::L1, threads, setup);
        ASSERT_FALSE(point.failed) << point.message;
        for (const ThreadFigures& thread : point.perThread) {
            EXPECT_GE(thread.calls, minimum);
            EXPECT_GT(thread.BytesPerSecond(), 0) << minimum;
        }
    }
}

struct FaultCase {
    const char* name;
    MoveFunction move;
    // Compared with starts_with, as what follows may differ from run to run, such as the address
    // of an access violation.
    std::string message;  // its start
};

class ScalingFault : public testing::TestWithParam<FaultCase> {};

// Enough timed calls that the fault is met in them, however few the scheduler allows.
ScalingSetup LateFaultSetup(ScalingSetup setup, int64_t faultingCall) {
    setup.minimumCalls = faultingCall;
    return setup;
}

TEST_P(ScalingFault, FailsThePointAndLeavesTheStateClean) {
    const ScalingSetup setup = LateFaultSetup(SmallSetup(), 64);
    ResetScalingFaultCalls();
    const ScalingPoint point = MeasureScaling(GetParam().move, Level::L1,
                                              std::min<int>(3, static_cast<int>(setup.processors.size())), setup);
    ASSERT_TRUE(point.failed);
    EXPECT_TRUE(point.message.starts_with(GetParam().message)) << point.message;
    EXPECT_EQ(CallThenModesStatus(GoodMove), 0);
    const ScalingPoint after = MeasureScaling(GoodMove, Level::L1, 1, SmallSetup());
    EXPECT_FALSE(after.failed) << after.message;
    EXPECT_GT(after.TotalBytesPerSecond(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    LateInTheTimedBatches, ScalingFault,
    testing::Values(FaultCase{"R12", ScalingBreaksR12Late, "Register not preserved in Scaling (R12)"},
                    FaultCase{"Crash", ScalingCrashesLate, "Access violation at address "},
                    FaultCase{"StackPointer", ScalingMovesStackLate, "Stack pointer not preserved in Scaling"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScalingRun, AMoveThatChangesTheProcessStateFailsThePointAndTheNextMovesAsAlone) {
    const ScalingSetup setup = SmallSetup();
    const int threads = std::min<int>(2, static_cast<int>(setup.processors.size()));
    for (const test::StateKind& kind : test::kStateKinds) {
        if (test::CannotShow(kind.routine)) continue;
        test::ResetStateMoves();
        ProcessState before;
        const ScalingPoint point = MeasureScaling(kind.routine, Level::L1, threads, setup);
        EXPECT_TRUE(point.failed) << kind.name;
        EXPECT_EQ(point.message, kind.message);
        // Every thread's last call is inside its snapshot: nothing is left changed,
        // whichever thread put a process-wide change back first.
        EXPECT_EQ(before.Restore(), "") << kind.name;
        const ScalingPoint after = MeasureScaling(GoodMove, Level::L1, threads, setup);
        EXPECT_FALSE(after.failed) << kind.name << ": " << after.message;
        EXPECT_GT(after.TotalBytesPerSecond(), 0) << kind.name;
    }
}

// Mostly small calls, now and then one of 2 KiB: drawn about forty times in 4096 calls.
workload::SizeMix SmallMix() {
    // The probabilities add up to 1 and give a mean of about 178 bytes: 7.84 + 150 + 20.48. 2048
    // is the one size above 1024, which WrongAbove1024 needs in order to go wrong.
    workload::SizeMix mix;
    mix.name = "small";
    mix.sizes = {{16, 0.49}, {300, 0.5}, {2048, 0.01}};
    mix.overlapProbability = 0.1;
    return mix;
}

ScalingSetup MixSetup() {
    ScalingSetup setup = SmallSetup();
    setup.sizes.mix = SmallMix();
    // A fixed seed makes the calls the same from run to run, so whether a rare size turns up does
    // not depend on chance.
    setup.sizes.seed = 7;
    return setup;
}

TEST(ScalingMix, EveryThreadMakesTheCallsOfTheSequence) {
    ScalingSetup setup = CountedSetup(MixSetup());
    setup.minimumCalls = 4097;  // more than one round of the sequence
    const int threads = std::min<int>(2, static_cast<int>(setup.processors.size()));
    const ScalingPoint point = MeasureScaling(CountedMove, Level::L1, threads, setup);
    ASSERT_FALSE(point.failed) << point.message;
    EXPECT_EQ(point.mixBufferBytes, std::max<int64_t>(MixWorkingSetBytes(point.plan), 4 * 2048 + 256));
    ASSERT_EQ(point.perThread.size(), static_cast<size_t>(threads));
    ExpectMovedForTheWholeTime(point, setup);
    for (const ThreadFigures& thread : point.perThread) {
        // Bytes of the mix's sizes: their mean lies between the smallest and the largest.
        EXPECT_GT(thread.bytes, 16 * thread.calls);
        EXPECT_LT(thread.bytes, 2048 * thread.calls);
    }
    EXPECT_EQ(point.Calls(), std::accumulate(point.perThread.begin(), point.perThread.end(), int64_t{0},
                                             [](int64_t sum, const ThreadFigures& t) { return sum + t.calls; }));
    // The same seed, mix and level give the same calls; another level or seed others.
    SizeSource other = setup.sizes;
    EXPECT_EQ(ScalingSequenceSeed(setup.sizes, Level::L1), ScalingSequenceSeed(other, Level::L1));
    EXPECT_NE(ScalingSequenceSeed(setup.sizes, Level::L1), ScalingSequenceSeed(setup.sizes, Level::L2));
    other.seed = 8;
    EXPECT_NE(ScalingSequenceSeed(setup.sizes, Level::L1), ScalingSequenceSeed(other, Level::L1));
}

class ScalingMixFault : public testing::TestWithParam<FaultCase> {};

// Faults only some calls of the sequence meet, or only the timed batches reach.
TEST_P(ScalingMixFault, FailsThePointWithTheMessage) {
    const ScalingSetup setup = LateFaultSetup(MixSetup(), 65536);
    ResetScalingFaultCalls();
    const ScalingPoint point = MeasureScaling(GetParam().move, Level::L1,
                                              std::min<int>(2, static_cast<int>(setup.processors.size())), setup);
    ASSERT_TRUE(point.failed);
    EXPECT_TRUE(point.message.starts_with(GetParam().message)) << point.message;
    EXPECT_EQ(CallThenModesStatus(GoodMove), 0);
}

// Calls above 1024 bytes make up about one in a hundred, so the first two cases show that such a
// rare call is still caught, the second by its result, since WrongAbove1024 itself returns
// normally.
INSTANTIATE_TEST_SUITE_P(
    SizesFromAMix, ScalingMixFault,
    testing::Values(FaultCase{"CrashAbove1024", ScalingCrashesAbove1024, "Access violation at address "},
                    FaultCase{"WrongAbove1024", WrongAbove1024, "Move gave a wrong result in Scaling small/L1, call "},
                    FaultCase{"R12", ScalingBreaksR12VeryLate, "Register not preserved in Scaling small/L1 (R12)"},
                    FaultCase{"StackPointer", ScalingMovesStackVeryLate,
                              "Stack pointer not preserved in Scaling small/L1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScalingKernels, ReadOnlyReadsAndWriteOnlyWritesExactlyTheCount) {
    std::vector<uint8_t> source(300, 7), dest(300, 0);
    for (const int32_t count : {0, 1, 31, 32, 127, 128, 129, 255}) {
        // Clears the 0x5A bytes of the round before, which would otherwise be taken for writes of
        // ReadOnlyKernel.
        std::fill(dest.begin(), dest.end(), 0);
        ReadOnlyKernel(source.data(), dest.data(), count);
        EXPECT_EQ(std::count(dest.begin(), dest.end(), 0), 300) << count;
        WriteOnlyKernel(source.data(), dest.data(), count);
        // 0x5A is the byte WriteOnlyKernel stores. For a count of 31 there must be 31 of them,
        // followed by 269 zeros.
        EXPECT_EQ(std::count(dest.begin(), dest.begin() + count, 0x5A), count) << count;
        EXPECT_EQ(std::count(dest.begin() + count, dest.end(), 0), 300 - count) << count;
    }
    EXPECT_FALSE(ExampleCopies().empty());
    EXPECT_EQ(ExampleCopies().back().name, "memmove");
}

TEST(ScalingSession, TheMachineFirstThenEveryCandidateUpToItsFailure) {
    ScalingPlan plan;
    plan.setup = LateFaultSetup(SmallSetup(), 64);  // the crash within the first point
    plan.setup.duration = std::chrono::milliseconds(20);
    plan.levels = {Level::L1};
    plan.threadCounts = {1, std::min<int>(2, static_cast<int>(plan.setup.processors.size()))};
    plan.candidates = {{"crashes", ScalingCrashesLate}, {"good", GoodMove}};
    ResetScalingFaultCalls();
    std::vector<std::string> measured;
    const ScalingReport report = RunScaling(plan, [&](const std::string& name, Level, int, size_t, size_t) {
        measured.push_back(name);
    });
    ASSERT_EQ(report.levels.size(), 1u);
    const LevelReport& level = report.levels[0];
    ASSERT_EQ(level.copyLimit.size(), 2u);
    EXPECT_GT(level.copyLimit[1].TotalBytesPerSecond(), 0);
    EXPECT_FALSE(level.readOnly.failed);
    EXPECT_FALSE(level.writeOnly.failed);
    ASSERT_EQ(level.candidates.size(), 2u);
    EXPECT_TRUE(level.candidates[0].failed);
    EXPECT_EQ(level.candidates[0].points.size(), 1u);  // stopped at its first failure
    EXPECT_FALSE(level.candidates[1].failed);
    ASSERT_EQ(level.candidates[1].points.size(), 2u);
    EXPECT_TRUE(ScalingReport::ShareOfLimit(level, level.candidates[1].points[0]).has_value());
    EXPECT_EQ(measured.back(), "good");
    EXPECT_EQ(std::count(measured.begin(), measured.end(), "crashes"), 1);
    EXPECT_EQ(DefaultThreadCounts(15), (std::vector<int>{1, 2, 4, 8, 15}));
    EXPECT_EQ(DefaultThreadCounts(1), (std::vector<int>{1}));
    EXPECT_EQ(report.mix, "");
}

TEST(ScalingSession, WithAMixTheCopiesAndCandidatesDrawFromItAndTheKernelsMoveFixedBlocks) {
    ScalingPlan plan;
    plan.setup = MixSetup();
    plan.setup.duration = std::chrono::milliseconds(20);
    plan.levels = {Level::L2};
    plan.threadCounts = {1, std::min<int>(2, static_cast<int>(plan.setup.processors.size()))};
    plan.candidates = {{"crashes above 1 KiB", ScalingCrashesAbove1024}, {"good", GoodMove}};
    const ScalingReport report = RunScaling(plan);
    EXPECT_EQ(report.mix, "small");
    EXPECT_EQ(report.seed, 7u);
    ASSERT_EQ(report.levels.size(), 1u);
    const LevelReport& level = report.levels[0];
    ASSERT_EQ(level.copyLimit.size(), 2u);
    // mixBufferBytes tells the two kinds of point apart: above 0 for calls drawn from the mix, 0
    // for the fixed blocks of the kernels.
    EXPECT_GT(level.copyLimit[0].mixBufferBytes, 0);
    for (const ScalingRow* kernel : {&level.readOnly, &level.writeOnly}) {
        EXPECT_FALSE(kernel->failed) << kernel->message;
        ASSERT_FALSE(kernel->points.empty());
        EXPECT_EQ(kernel->points[0].mixBufferBytes, 0);
    }
    ASSERT_EQ(level.candidates.size(), 2u);
    EXPECT_TRUE(level.candidates[0].failed);
    EXPECT_TRUE(level.candidates[0].message.starts_with("Access violation at address ")) << level.candidates[0].message;
    EXPECT_FALSE(level.candidates[1].failed) << level.candidates[1].message;
    ASSERT_EQ(level.candidates[1].points.size(), 2u);
    EXPECT_GT(level.candidates[1].points[1].TotalBytesPerSecond(), 0);
    EXPECT_GT(level.candidates[1].points[1].mixBufferBytes, 0);
}

}  // namespace
}  // namespace ostrel::scaling
