// SPDX-License-Identifier: Apache-2.0
// Sub-benchmark 1, "WithoutCacheFlushes": warm caches, every size as a mix of
// aligned and misaligned moves.
#include <algorithm>

#include "app/registry.h"
#include "benchmark/sub_benchmarks.h"
#include "benchmark/sweep.h"
#include "benchmark/text_forms.h"

namespace ostrel {

// Times the current move function over growing sizes and returns the mean of the per-size MB/s
// figures, in which small and large sizes count alike. Buffers, aligned starts and fill are
// prepared once; then each size is checked, timed, checked again and reported to the listener and
// the view. The view work stays outside the timed span.
long double SubBenchmark1(MainView& view, const BenchTools& tools) {
    using namespace sub1;
    StartSweep(view, "Running Sub Benchmark: WithoutCacheFlushes");
    view.SetBottomAxisMaximum(kBottomAxisMaximum);
    view.ClearSeries(Control::Series1);

    // The largest size is below 3,999,999; with up to 15 bytes of alignment and 8 of misalignment
    // it still fits in 4,000,032.
    std::vector<Buffer> buffers = AdjacentBuffers({kBufferLength, kBufferLength}, "SubBenchmark1");
    Buffer& source = buffers[0];
    Buffer& dest = buffers[1];
    // Digit 0 puts both starts on a 16-byte boundary, from which the misalignments are counted.
    const uint8_t* alignedSource = source.get() + AlignedOffset(source.get(), kAlignedDigit);
    uint8_t* alignedDest = dest.get() + AlignedOffset(dest.get(), kAlignedDigit);
    ShowAddresses(view, AddressText(alignedSource), AddressText(alignedDest));

    view.SetProgressMax(kProgressMaximum);
    int64_t arraySize = kFirstSize;
    ThroughputStatistics statistics;
    // Touches both buffers before the first span, so that first access to their pages is not
    // timed.
    std::fill_n(source.get(), kBufferLength, 0xFF);
    std::fill_n(dest.get(), kBufferLength, 0x01);

    TickCounter& counter = *tools.counter;
    const int64_t frequency = ReadFrequency(counter);
    // step starts at 1 because it is also the divisor of the running average.
    for (int32_t step = 1; arraySize < kSizeLimit; ++step) {
        BeginSize(view, arraySize, kBufferLength);
        view.RepaintNow();
        view.ProcessMessages();
        const uint32_t runs = NoOfRuns(tools.repetitions.subBenchmark1RunsNumerator, arraySize);
        // Read once per size, so that the checks and the timing use the same function.
        const MoveFunction move = CurrentMoveFunction;
        const auto count = static_cast<int32_t>(arraySize);

        const std::vector<MoveCall> calls = MisalignedCalls(alignedSource, alignedDest, count);
        const std::string where = SizeWhere(1, arraySize);
        CheckMoves(tools, move, {&source, &dest}, calls, where, "SubBenchmark1", 0);
        const int64_t ticks = TimeSpan(tools, "SubBenchmark1", [&] {
            return TimeMisalignedMoves(&counter, move, alignedSource, alignedDest, count, runs);
        });
        CheckSlack(tools, {&source, &dest}, "SubBenchmark1");
        CheckMoves(tools, move, {&source, &dest}, calls, where, "SubBenchmark1", 1);

        // 25 is the 5 source offsets times the 5 destination offsets. Size 2 gets 20,000,000 runs,
        // so 25 x 2 x 20,000,000 = 1,000,000,000 bytes.
        const Throughput throughput =
            MeasuredThroughput(ticks, frequency, int64_t{25} * arraySize * runs);
        // The 64-bit factor matters: 25 * runs in 32 bits would wrap above 171,798,691 runs.
        TellMeasured(tools, {1, step, arraySize, int64_t{25} * runs, throughput});
        ShowRunTime(view, throughput.runTime);
        view.AddSeriesPoint(Control::Series1, static_cast<double>(arraySize),
                            static_cast<double>(throughput.mBytesPerSec), kRed);
        ShowThroughput(view, throughput.mBytesPerSec);
        AddToStatistics(view, statistics, throughput.mBytesPerSec, step);
        view.SetProgressPosition(step);
        // Comes last, since the lines above still report the size just measured.
        arraySize = NextSize(arraySize, kSizeFactor);
        view.RepaintNow();
    }
    view.SetStatusText("Finished");
    return statistics.average;
}

}  // namespace ostrel
