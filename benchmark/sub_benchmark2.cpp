// SPDX-License-Identifier: Apache-2.0
// Sub-benchmark 2, "WithCacheFlushes": a walk through a flush buffer as large as the
// level-2 cache before every move; the walk's own ticks are taken out again.
#include <algorithm>

#include "app/registry.h"
#include "benchmark/sub_benchmarks.h"
#include "benchmark/sweep.h"
#include "benchmark/text_forms.h"

namespace ostrel {

// Times moves that each follow a walk through a flush buffer, and returns the mean of the per-size
// MB/s figures. The walks run inside the timed span but count their own ticks in a TimedFlush, and
// the difference is what becomes throughput. As in the other sweeps, checks stand on both sides of
// the span and the view is updated after it.
long double SubBenchmark2(MainView& view, int32_t cacheSizeBytes, const BenchTools& tools) {
    using namespace sub2;
    view.SetBottomAxisMaximum(kBottomAxisMaximum);
    StartSweep(view, "Running Sub Benchmark: WithCacheFlushes");

    // The flush array never shorter than the walk, whatever the cache size.
    std::vector<Buffer> buffers = AdjacentBuffers(
        {kBufferLength, kBufferLength, std::max(kFlushArrayLength, cacheSizeBytes)}, "SubBenchmark2");
    Buffer& source = buffers[0];
    Buffer& dest = buffers[1];
    // A cache of 1,048,576 bytes still gets the 2,097,152-byte array; one of 8,388,608 bytes gets
    // an array of that size, so FlushWalk stays inside it.
    const Buffer& flushArray = buffers[2];
    // Digit 4 makes both starts multiples of 4 but not of 8, unlike the 16-byte starts of
    // sub-benchmark 1.
    const uint8_t* alignedSource = source.get() + AlignedOffset(source.get(), kAlignedDigit);
    uint8_t* alignedDest = dest.get() + AlignedOffset(dest.get(), kAlignedDigit);
    ShowAddresses(view, AddressText(alignedSource), AddressText(alignedDest));

    view.SetProgressMax(kProgressMaximum);
    int64_t arraySize = kFirstSize;
    ThroughputStatistics statistics;
    view.ClearSeries(Control::Series2);
    std::fill_n(source.get(), kFilledLength, 0xFF);
    std::fill_n(dest.get(), kFilledLength, 0x01);

    TickCounter& counter = *tools.counter;
    const int64_t frequency = ReadFrequency(counter);
    // The sizes run 128, 166, 216, 281 and so on, each the rounded product of the one before and
    // 1.3.
    for (int32_t step = 1; arraySize < kSizeLimit; ++step) {
        BeginSize(view, arraySize, kBufferLength);
        view.ProcessMessages();
        // Size 128 gets 78,125 runs, which is 10,000,000 bytes; larger sizes get fewer runs for
        // about the same total.
        const uint32_t runs = NoOfRuns(tools.repetitions.subBenchmark2RunsNumerator, arraySize);
        const MoveFunction move = CurrentMoveFunction;
        const auto count = static_cast<int32_t>(arraySize);
        // The reads around a walk are not checked, only those of the span.
        TimedFlush flush{&counter, flushArray.get(), cacheSizeBytes, 0};
        // One aligned call is checked, matching the single move that is repeated in the span. The
        // flush array takes no part in the checks.
        const std::vector<MoveCall> calls = {{alignedSource, alignedDest, count}};
        const std::string where = SizeWhere(2, arraySize);
        CheckMoves(tools, move, {&source, &dest}, calls, where, "SubBenchmark2", 0);
        // The lambda passes flush by address, so its tick count is complete once TimeSpan returns.
        const int64_t ticks = TimeSpan(tools, "SubBenchmark2", [&] {
            return TimeFlushedMoves(&counter, &flush, move, alignedSource, alignedDest, count,
                                    runs);
        });
        CheckSlack(tools, {&source, &dest}, "SubBenchmark2");
        CheckMoves(tools, move, {&source, &dest}, calls, where, "SubBenchmark2", 1);

        // flush.ticks starts at 0 for each size. A span of 1,000 ticks with 900 spent in walks
        // leaves 100 for the moves; if nothing is left, MeasuredThroughput reports a rate of 0.
        const Throughput throughput =
            MeasuredThroughput(ticks - flush.ticks, frequency, arraySize * runs);
        // The move count is runs alone, because a walk is not a move.
        TellMeasured(tools, {2, step, arraySize, int64_t{runs}, throughput});
        ShowRunTime(view, throughput.runTime);
        view.AddSeriesPoint(Control::Series2, static_cast<double>(arraySize),
                            static_cast<double>(throughput.mBytesPerSec), kBlue);
        ShowThroughput(view, throughput.mBytesPerSec);
        AddToStatistics(view, statistics, throughput.mBytesPerSec, step);
        view.SetProgressPosition(step);
        arraySize = NextSize(arraySize, kSizeFactor);
        // Messages are handled between sizes, so their cost stays out of the timing.
        view.ProcessMessages();
    }
    view.SetStatusText("Finished");
    return statistics.average;
}

}  // namespace ostrel
