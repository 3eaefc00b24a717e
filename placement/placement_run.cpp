// SPDX-License-Identifier: Apache-2.0
#include "placement/placement_run.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/checked_calls.h"
#include "benchmark/sweep.h"
#include "platform/process_state.h"
#include "platform/processors.h"
#include "workload/sequence_buffer.h"
#include "workload/sequence_loop.h"

namespace ostrel::placement {

namespace {

using workload::SequenceBuffer;
using workload::SequenceCall;

// Measures how a move's speed changes with the offset of its destination. RunPlacement walks the
// candidates, the sizes and both directions, and hands each series to MeasureSeries with a buffer
// that both directions of a size share. MeasureSeries places one call per offset, checks it, times
// it and checks it again. The round count found at one offset is the first guess at the next. An
// exception ends only the candidate that raised it, while stop ends the whole run and keeps the
// points already measured.
constexpr uint32_t kMostRounds = 1u << 28;

// The call once through the guard on patterned bytes, its destination, the bytes
// around it and its source compared after it; pattern 1 after the timing.
void CheckPoint(const BenchTools& tools, MoveFunction move, SequenceBuffer& buffer, const MoveCall& call,
                const std::string& where, uint32_t pattern) {
    if (!tools.checkCandidate) return;
    ProcessState state;
    CheckCalls(move, {&buffer.Block()}, {call}, {where, "Placement", false, pattern, tools.callTimeLimit});
    state.Check();
    buffer.FillGaps();
}

// Spans of the one call until one lasts about a share of the point's time (rounds
// carries the count from the point before); then limits.spans such spans, the median.
PlacementPoint TimePoint(const BenchTools& tools, MoveFunction move, SequenceBuffer& buffer,
                         const SequenceCall& call, const PlacementLimits& limits, const std::string& where,
                         uint32_t& rounds) {
    TickCounter& counter = *tools.counter;
    const double frequency = static_cast<double>(ReadFrequency(counter));
    const int spans = std::max(limits.spans, 1);
    // With the defaults, 5 ms over 5 spans, each span should last about 1 ms.
    const double target = std::chrono::duration<double>(limits.pointTime).count() / spans;
    std::vector<double> kept;
    while (static_cast<int>(kept.size()) < spans) {
        const int64_t ticks = TimeSpan(tools, where, [&] {
            return TimeSequence(&counter, move, buffer.Base(), &call, 1, rounds);
        });
        // Runs after trial spans too, so a stray write is reported even when the span's time is
        // thrown away.
        if (tools.checkCandidate) buffer.CheckSlack(where);
        const double seconds = static_cast<double>(std::max<int64_t>(ticks, 0)) / frequency;
        // Far from the span wanted: another count by the rate measured, and the span again.
        const bool tooShort = seconds < target / 2 && rounds < kMostRounds;
        const bool tooLong = seconds > target * 2 && rounds > 1;
        // The count is tuned only until the first span is kept. All kept spans then have the same
        // rounds, which the median and point.calls rely on.
        if (kept.empty() && (tooShort || tooLong)) {
            // At a 1 ms target, 100 rounds in 0.2 ms ask for 500, and 500 rounds in 4 ms ask for
            // 125. A span of zero ticks gives no rate, so the count doubles.
            const double wanted = seconds > 0 ? rounds * target / seconds : 2.0 * rounds;
            rounds = static_cast<uint32_t>(std::clamp(std::ceil(tooShort ? std::max(wanted, 2.0 * rounds) : wanted),
                                                      1.0, double{kMostRounds}));
            continue;
        }
        kept.push_back(seconds);
    }
    std::sort(kept.begin(), kept.end());
    PlacementPoint point;
    // Of 5 sorted spans this takes the third; of an even number, the upper of the middle two.
    point.seconds = kept[kept.size() / 2];
    point.calls = rounds;
    // Multiplied as double, since 65536 bytes times 100000 rounds no longer fits 32 bits. A time
    // of zero gives a rate of 0 instead of a division by zero.
    point.bytesPerSecond = point.seconds > 0 ? double(call.count) * rounds / point.seconds : 0;
    return point;
}

PlacementSeries MeasureSeries(const BenchTools& tools, MoveFunction move, SequenceBuffer& buffer, int32_t size,
                              Direction direction, const PlacementLimits& limits, const std::function<bool()>& stop) {
    PlacementSeries series{size, direction, {}};
    uint32_t rounds = 1;
    for (const int offset : PlacementOffsets(limits.near, limits.step)) {
        if (stop && stop()) break;
        const std::optional<MoveCall> placed = PlacedCall(buffer.Base(), size, offset, direction);
        // An offset without a placed call leaves no point, so a series can hold fewer points than
        // there are offsets.
        if (!placed) continue;
        const auto* source = static_cast<const uint8_t*>(placed->source);
        const auto* dest = static_cast<const uint8_t*>(placed->dest);
        const SequenceCall call{static_cast<uint32_t>(source - buffer.Base()),
                                static_cast<uint32_t>(dest - buffer.Base()), size, 0};
        const std::string where = PointWhere(size, direction, offset);
        CheckPoint(tools, move, buffer, *placed, where, 0);
        PlacementPoint point = TimePoint(tools, move, buffer, call, limits, where, rounds);
        // Once more on other bytes: a move that turned wrong while it was timed.
        CheckPoint(tools, move, buffer, *placed, where, 1);
        point.offset = offset;
        point.distance = dest - source;
        series.points.push_back(point);
    }
    return series;
}

}  // namespace

std::string PointWhere(int32_t size, Direction direction, int offset) {
    return "Placement " + std::to_string(size) + "/" + DirectionName(direction) + "/" + std::to_string(offset);
}

PlacementReport RunPlacement(const std::vector<int32_t>& sizes, const std::vector<PlacementCandidate>& candidates,
                             const BenchTools& tools, const PlacementLimits& limits,
                             const PlacementProgress& progress, const std::function<bool()>& stop) {
    PlacementReport report;
    report.sizes = sizes;
    report.secondsPerPoint = std::chrono::duration<double>(limits.pointTime).count();
    report.spansPerPoint = std::max(limits.spans, 1);
    report.near = limits.near;
    report.step = limits.step;
    std::optional<ProcessorPin> pin;
    // The pin lives until the function returns, so one pin covers all candidates.
    if (tools.pinToProcessor) pin.emplace();
    const int64_t total = static_cast<int64_t>(candidates.size() * sizes.size() * 2);
    int64_t done = 0;
    for (const PlacementCandidate& candidate : candidates) {
        // A stop in the middle of a candidate still lets its remaining sizes and directions add
        // series, without points while stop stays true. Its result is kept, and the next candidate
        // is not begun.
        if (stop && stop()) break;
        PlacementResult result;
        result.candidate = candidate.name;
        try {
            for (const int32_t size : sizes) {
                // A buffer of the candidate's own: nothing another left behind is met.
                SequenceBuffer buffer(PlacementBufferBytes(size), "Placement");
                for (const Direction direction : {Direction::Forward, Direction::Backward}) {
                    if (progress)
                        progress(candidate.name + " " + std::to_string(size) + " " + DirectionName(direction), done,
                                 total);
                    ++done;
                    result.series.push_back(MeasureSeries(tools, candidate.move, buffer, size, direction, limits, stop));
                }
            }
        } catch (const std::exception& error) {
            result.failed = true;
            result.message = error.what();
            // Series finished before the failure are dropped too, so a failed candidate shows no
            // partial figures.
            result.series.clear();
            // Skips the count past the series that will not run. With 3 sizes, a failure of the
            // second candidate sets done to 2 x 6 = 12, wherever it failed.
            done = static_cast<int64_t>(report.results.size() + 1) * static_cast<int64_t>(sizes.size() * 2);
        }
        report.results.push_back(std::move(result));
    }
    if (progress) progress("", done, total);
    return report;
}

}  // namespace ostrel::placement
