// SPDX-License-Identifier: Apache-2.0
// Sub-benchmark 4, "TinyMovesWithoutCacheFlushes": moves of 1 to 32 bytes at every
// position relative to a 64-byte boundary; small sizes recur over several steps.
#include <algorithm>

#include "app/registry.h"
#include "benchmark/sub_benchmarks.h"
#include "benchmark/sweep.h"
#include "benchmark/text_forms.h"

namespace ostrel {

// Each pass of the loop handles one block size: the candidate's calls are checked untimed, then
// timed as one span, then checked again, and only after that does the figure reach the view. With
// checking on, a broken candidate therefore raises before its throughput is shown. The result is
// the average over all steps, so sizes that recur weigh more.
long double SubBenchmark4(MainView& view, const BenchTools& tools) {
    using namespace sub4;
    StartSweep(view, "Running Sub Benchmark TinyMovesWithoutCacheFlushes");
    view.ClearSeries(Control::Series5);

    std::vector<Buffer> buffers = AdjacentBuffers({kBufferLength, kBufferLength}, "SubBenchmark4");
    Buffer& source = buffers[0];
    Buffer& dest = buffers[1];
    const uint8_t* alignedSource = source.get() + Aligned64Offset(source.get());
    uint8_t* alignedDest = dest.get() + Aligned64Offset(dest.get());
    ShowAddresses(view, AddressText(alignedSource), AddressText(alignedDest));

    view.SetProgressMax(kProgressMaximum);
    // The size grows unrounded, since multiplying the rounded one could stall: with a factor of
    // 1.1, say, 1 would round back to 1 at each step, while the unrounded value reaches 1.61 after
    // five steps and gives 2.
    long double arraySizeFloat = kFirstSize;
    int64_t arraySize = NearestSize(arraySizeFloat);
    ThroughputStatistics statistics;
    // AllocateBuffer leaves the bytes uninitialised; writing them all here also keeps first-use
    // page faults out of the timed spans.
    std::fill_n(source.get(), kBufferLength, 0xFF);
    std::fill_n(dest.get(), kBufferLength, 0x01);

    TickCounter& counter = *tools.counter;
    const int64_t frequency = ReadFrequency(counter);
    for (int32_t step = 1; arraySize < kSizeLimit; ++step) {
        BeginSize(view, arraySize, kBufferLength);
        view.RepaintNow();
        const uint32_t runs = NoOfRuns(tools.repetitions.subBenchmark4RunsNumerator, arraySize);
        // Read once per step, so that the checks and the span between them run the same function.
        const MoveFunction move = CurrentMoveFunction;
        const auto count = static_cast<int32_t>(arraySize);

        const std::vector<MoveCall> calls = MisalignedCalls(alignedSource, alignedDest, count, kStartPositions);
        const std::string where = SizeWhere(4, arraySize);
        CheckMoves(tools, move, {&source, &dest}, calls, where, "SubBenchmark4", 0);
        const int64_t ticks = TimeSpan(tools, "SubBenchmark4", [&] {
            return TimeTinyMoves(&counter, move, alignedSource, alignedDest, count, runs);
        });
        CheckSlack(tools, {&source, &dest}, "SubBenchmark4");
        CheckMoves(tools, move, {&source, &dest}, calls, where, "SubBenchmark4", 1);

        // A run makes 64 x 25 = 1,600 moves, so 10 runs at 8 bytes count as 128,000 bytes.
        const Throughput throughput =
            MeasuredThroughput(ticks, frequency, kMovesPerRun * arraySize * runs);
        TellMeasured(tools, {4, step, arraySize, kMovesPerRun * runs, throughput});
        ShowRunTime(view, throughput.runTime);
        view.AddSeriesPoint(Control::Series5, static_cast<double>(arraySize),
                            static_cast<double>(throughput.mBytesPerSec), kMaroon);
        ShowThroughput(view, throughput.mBytesPerSec);
        AddToStatistics(view, statistics, throughput.mBytesPerSec, step);
        view.SetProgressPosition(step);
        arraySizeFloat *= kSizeFactor;
        arraySize = NearestSize(arraySizeFloat);
        view.RepaintNow();
    }
    view.SetStatusText("Finished");
    return statistics.average;
}

}  // namespace ostrel
