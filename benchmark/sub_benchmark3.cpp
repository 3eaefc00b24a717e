// SPDX-License-Identifier: Apache-2.0
// Sub-benchmark 3, "WithCacheCompetition": every measured move is followed by a
// competing move of the rest of 2,000,000 bytes between two other buffers.
#include <algorithm>

#include "app/registry.h"
#include "benchmark/sub_benchmarks.h"
#include "benchmark/sweep.h"
#include "benchmark/text_forms.h"

namespace ostrel {

// Times pairs of moves that together transfer 2,000,000 bytes, shifting the split from the
// competing move to the measured one as the size grows. Throughput covers both moves, so at small
// sizes it mostly reflects the competing one. The sweep prepares four buffers once, then checks,
// times, checks again and reports each size, and returns the mean MB/s.
long double SubBenchmark3(MainView& view, const BenchTools& tools) {
    using namespace sub3;
    StartSweep(view, "Running Sub Benchmark: WithCacheCompetition");

    // Both sources come first, then both destinations; the references below depend on this order.
    std::vector<Buffer> buffers =
        AdjacentBuffers({kBufferLength, kBufferLength, kBufferLength, kBufferLength}, "SubBenchmark3");
    Buffer& sourceA = buffers[0];
    Buffer& sourceB = buffers[1];
    Buffer& destA = buffers[2];
    Buffer& destB = buffers[3];
    // The moves start at the buffers' own beginnings with no alignment search, so these are the
    // addresses in use.
    ShowAddresses(view, AddressText(sourceA.get()) + "/" + AddressText(sourceB.get()),
                  AddressText(destA.get()) + "/" + AddressText(destB.get()));

    view.SetProgressMax(kProgressMaximum);
    int64_t arraySize = kFirstSize;
    ThroughputStatistics statistics;
    view.ClearSeries(Control::Series3);
    for (Buffer* source : {&sourceA, &sourceB})
        std::fill_n(source->get(), kBufferLength, 0xFF);
    for (Buffer* dest : {&destA, &destB}) std::fill_n(dest->get(), kBufferLength, 0x01);

    TickCounter& counter = *tools.counter;
    const int64_t frequency = ReadFrequency(counter);
    // Staying below 2,000,000 leaves the competing move at least 1 byte; the first size, 2, leaves
    // it 1,999,998.
    for (int32_t step = 1; arraySize < kSizeLimit; ++step) {
        BeginSize(view, arraySize, kBufferLength);
        view.RepaintNow();
        // Needs no division by the size, since a run moves the same number of bytes throughout:
        // 100 runs make 200,000,000 bytes.
        const uint32_t runs = tools.repetitions.subBenchmark3Runs;
        const MoveFunction move = CurrentMoveFunction;
        const auto measured = static_cast<int32_t>(arraySize);
        // Hides the outer vector of the same name inside the loop; that vector still owns the
        // memory these pointers refer to.
        const CompetingBuffers buffers{sourceA.get(), destA.get(), sourceB.get(), destB.get()};

        // Lists both moves of a run, so the competing one is checked as well as the measured one.
        const std::vector<MoveCall> calls = {
            {buffers.sourceA, buffers.destA, measured},
            {buffers.sourceB, buffers.destB, static_cast<int32_t>(kBytesPerRun - measured)}};
        // Both checks get the four blocks, since a run reads two of them and writes the other two.
        const std::vector<SlackedBlock*> blocks = {&sourceA, &sourceB, &destA, &destB};
        const std::string where = SizeWhere(3, arraySize);
        CheckMoves(tools, move, blocks, calls, where, "SubBenchmark3", 0);
        const int64_t ticks = TimeSpan(tools, "SubBenchmark3", [&] {
            return TimeCompetingMoves(&counter, move, &buffers, measured, runs);
        });
        CheckSlack(tools, {&sourceA, &sourceB, &destA, &destB}, "SubBenchmark3");
        CheckMoves(tools, move, blocks, calls, where, "SubBenchmark3", 1);

        // Both moves count here, to match a span that times both.
        const Throughput throughput = MeasuredThroughput(ticks, frequency, kBytesPerRun * runs);
        // Two moves per run, so 100 runs report 200 moves, while the size given is that of the
        // measured move alone.
        TellMeasured(tools, {3, step, arraySize, int64_t{2} * runs, throughput});
        ShowRunTime(view, throughput.runTime);
        ShowThroughput(view, throughput.mBytesPerSec);
        view.AddSeriesPoint(Control::Series3, static_cast<double>(arraySize),
                            static_cast<double>(throughput.mBytesPerSec), kGreen);
        AddToStatistics(view, statistics, throughput.mBytesPerSec, step);
        view.SetProgressPosition(step);
        arraySize = NextSize(arraySize, kSizeFactor);
        view.RepaintNow();
    }
    view.SetStatusText("Finished");
    return statistics.average;
}

}  // namespace ostrel
