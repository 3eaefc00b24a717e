// SPDX-License-Identifier: Apache-2.0
#include "workload/workload_run.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "app/candidate_worker.h"
#include "app/guarded_move.h"
#include "benchmark/sweep.h"
#include "platform/process_state.h"
#include "platform/processors.h"
#include "workload/sequence.h"
#include "workload/sequence_buffer.h"
#include "workload/sequence_loop.h"

namespace ostrel::workload {

namespace {

using Clock = std::chrono::steady_clock;

// Labels spans and checks alike: a mix "a" at level "b" gives "Workload a/b". The candidate is
// left out, since its name is already kept in the run that records the error.
std::string Where(const SizeMix& mix, const Level& level) {
    return "Workload " + mix.name + "/" + level.name;
}

// Crosses from the worker to the parent as raw bytes (Bytes, then FromBytes), so keep the members
// plain values: a string or pointer would mean nothing in the other process.
struct Timed {
    double nsPerCall = 0;
    double seconds = 0;  // of the span the figure is of
    int64_t calls = 0;   // in that span
    uint32_t rounds = 0;
};

// Spans of more and more passes until one lasts shortestSpan; then spans until the last
// stableSpans lie within the tolerance or the cap is reached. The figure is the median of
// those last spans.
Timed TimeStable(const BenchTools& tools, MoveFunction move, SequenceBuffer& buffer,
                 const CallSequence& sequence, const WorkloadLimits& limits,
                 std::chrono::nanoseconds cap, const std::string& where) {
    TickCounter& counter = *tools.counter;
    const double frequency = static_cast<double>(ReadFrequency(counter));
    const auto calls = static_cast<uint64_t>(sequence.calls.size());
    const double shortest = std::chrono::duration<double>(limits.shortestSpan).count();
    // One clock for both phases, finding the round count and collecting spans, so cap bounds their
    // sum. It is looked at only between spans, so the span under way can run past it.
    const Clock::time_point start = Clock::now();
    uint32_t rounds = 1;
    std::vector<double> spans;  // seconds of the spans of the final round count
    while (true) {
        const int64_t ticks = TimeSpan(tools, where, [&] {
            return TimeSequence(&counter, move, buffer.Base(), sequence.calls.data(), calls, rounds);
        });
        if (tools.checkCandidate) buffer.CheckSlack(where);
        // A negative tick difference becomes 0, which the growth step below treats as too short to
        // give a rate.
        const double seconds = static_cast<double>(std::max<int64_t>(ticks, 0)) / frequency;
        const bool overCap = Clock::now() - start >= cap;
        // Growth stops at the first counted span, at the cap or at 2^30 rounds. In the last two
        // cases a span shorter than shortestSpan is counted too.
        if (spans.empty() && seconds < shortest && !overCap && rounds < (1u << 30)) {
            // Too short to count: more rounds, by the measured rate. Once spans count,
            // the rounds stay, so the spans compared are of the same calls.
            const double wanted = seconds > 0 ? shortest / seconds * 1.2 : 2;
            // The factor 1.2 aims past the limit, and rounds at least double, so a noisy rate
            // can't stall the growth. With a 10 ms limit, 1 round taking 0.5 ms gives 20 * 1.2 =
            // 24 rounds; 24 rounds taking 9 ms ask for 32 but get 48. The upper bound keeps the
            // value within uint32_t.
            rounds = static_cast<uint32_t>(
                std::min(std::max(std::ceil(rounds * wanted), 2.0 * rounds), double{1u << 30}));
            continue;
        }
        spans.push_back(seconds);
        const auto stable = static_cast<size_t>(std::max(limits.stableSpans, 1));
        if (spans.size() >= stable) {
            const auto last = spans.end() - static_cast<long>(stable);
            const auto [low, high] = std::minmax_element(last, spans.end());
            // At a tolerance of 0.01, a lowest span of 10.00 ms accepts a highest of up to 10.10
            // ms. Past the cap the last spans are taken however far apart they lie.
            if (*high <= *low * (1 + limits.tolerance) || overCap) break;
        } else if (overCap) {
            break;
        }
    }
    // The cap may have ended the loop with fewer spans than stableSpans. At least one is there, as
    // both breaks come after the push_back, so the median below has a value to read.
    const size_t kept = std::min(spans.size(), static_cast<size_t>(std::max(limits.stableSpans, 1)));
    std::vector<double> last(spans.end() - static_cast<long>(kept), spans.end());
    std::sort(last.begin(), last.end());
    Timed timed;
    timed.rounds = rounds;
    // With an even number kept this is the upper of the two middle values: of two spans, the
    // longer.
    timed.seconds = last[last.size() / 2];
    // Holds for whichever span is the median, because the counted spans share one round count.
    // 4096 calls * 24 rounds = 98304 calls; in 12 ms that is about 122 ns per call.
    timed.calls = static_cast<int64_t>(calls) * rounds;
    timed.nsPerCall = timed.calls > 0 ? timed.seconds * 1e9 / static_cast<double>(timed.calls) : 0;
    return timed;
}

// Results are matched to levels by name, so level names must differ or their figures would be
// pooled. Each mix weighs the same whatever its speed: rates of 1 and 4 score 2, not 2.5. A level
// without results gets no score.
void AddScores(report::WorkloadRun& run, const std::vector<Level>& levels) {
    for (const Level& level : levels) {
        std::vector<double> rates, times;
        for (const report::WorkloadResult& result : run.results)
            if (result.level == level.name) {
                rates.push_back(result.bytesPerSecond);
                times.push_back(result.nsPerCall);
            }
        if (!rates.empty()) run.scores.push_back({level.name, GeometricMean(rates), GeometricMean(times)});
    }
}

}  // namespace

// Summing logarithms avoids the overflow a plain product of many large rates would reach. For 2
// and 8 the mean logarithm is that of 4. The negated comparison also turns NaN into 0.
double GeometricMean(const std::vector<double>& values) {
    if (values.empty()) return 0;
    double logs = 0;
    for (const double value : values) {
        if (!(value > 0)) return 0;
        logs += std::log(value);
    }
    return std::exp(logs / static_cast<double>(values.size()));
}

std::vector<report::WorkloadRun> RunWorkloads(const WorkloadPlan& plan,
                                              const std::vector<WorkloadCandidate>& candidates,
                                              const BenchTools& tools, const WorkloadLimits& limits,
                                              const WorkloadProgress& progress) {
    const int repetitions = std::max(plan.repetitions, 1);
    // [candidate][repetition]
    std::vector<std::vector<report::WorkloadRun>> runs(candidates.size());
    // The runs are made up front, so every candidate and repetition appears in the output, even
    // one that fails at its first mix.
    for (size_t c = 0; c < candidates.size(); ++c)
        for (int r = 0; r < repetitions; ++r) {
            report::WorkloadRun run;
            run.candidate = candidates[c].name;
            run.repetition = r;
            runs[c].push_back(std::move(run));
        }
    const int64_t total = static_cast<int64_t>(plan.levels.size() * plan.mixes.size() *
                                               candidates.size()) * repetitions;
    int64_t done = 0;
    std::optional<ProcessorPin> pin;
    if (tools.pinToProcessor) pin.emplace();

    for (int r = 0; r < repetitions; ++r) {
        for (const Level& level : plan.levels) {
            // One buffer serves all mixes of the level, so it must suit the largest move among
            // them. A level of 32768 bytes with a largest size of 16384 gets 4 * 16384 + 256 =
            // 65792 bytes.
            int64_t bufferBytes = level.bytes;
            for (const SizeMix& mix : plan.mixes)
                bufferBytes = std::max(bufferBytes, 4 * mix.LargestSize() + 256);
            SequenceBuffer buffer(bufferBytes, "Workload");
            for (const SizeMix& mix : plan.mixes) {
                // Neither the repetition nor the candidate enters the seed, so candidates are
                // compared on the same draw.
                const CallSequence sequence = DrawSequence(
                    mix, level.bytes,
                    SequenceLength(level.bytes, limits.shortestSequence, limits.longestSequence),
                    SequenceSeed(plan.seed, mix.name, level.name));
                const std::string where = Where(mix, level);
                std::optional<Timed> harness;
                for (size_t c = 0; c < candidates.size(); ++c) {
                    report::WorkloadRun& run = runs[c][static_cast<size_t>(r)];
                    if (progress)
                        progress(candidates[c].name + " " + mix.name + " " + level.name, done, total);
                    // Counted before the skip below, so that done still reaches total when a
                    // candidate has failed.
                    ++done;
                    if (run.failed) continue;
                    // Measured at most once per mix and level, when the first candidate still
                    // running needs it, then shared by the rest. It stands outside the try: an
                    // error here leaves RunWorkloads instead of failing a candidate.
                    if (!harness)
                        harness = TimeStable(tools, WorkloadNoMove, buffer, sequence, limits,
                                             limits.harnessTimeCap, where);
                    try {
                        // The candidate's calls in a worker process of its own; the figure comes back.
                        Timed timed;
                        RunInWorker(
                            [&](WorkerLink& link) {
                                if (tools.checkCandidate) {
                                    ProcessState state;
                                    CheckSequence(candidates[c].move, buffer, sequence, tools.callTimeLimit, where);
                                    state.Check();
                                }
                                const Timed measured = TimeStable(tools, candidates[c].move, buffer, sequence,
                                                                  limits, limits.timeCap, where);
                                // Once more on other bytes: a move that turned wrong while it was timed.
                                if (tools.checkCandidate)
                                    CheckSequence(candidates[c].move, buffer, sequence, tools.callTimeLimit, where, 1);
                                // Sent last, so a figure reaches the parent only once the check
                                // after the timing has returned.
                                link.Send(kFirstResultTag, Bytes(measured));
                            },
                            [&](uint8_t, std::string_view payload) { timed = FromBytes<Timed>(payload); },
                            AnswerLimit(std::max(tools.spanTimeLimit, tools.callTimeLimit)));
                        report::WorkloadResult result;
                        result.mix = mix.name;
                        result.level = level.name;
                        result.levelBytes = level.bytes;
                        result.calls = timed.calls;
                        // sequence.bytes is for one pass; times the rounds it covers the same span
                        // as seconds. 1 MiB * 24 rounds in 12 ms gives about 2.1e9 bytes per
                        // second.
                        result.bytes = sequence.bytes * timed.rounds;
                        result.seconds = timed.seconds;
                        result.nsPerCall = timed.nsPerCall;
                        result.bytesPerSecond =
                            timed.seconds > 0 ? static_cast<double>(result.bytes) / timed.seconds : 0;
                        // Reported beside the candidate's figure, not subtracted from it.
                        result.harnessNsPerCall = harness->nsPerCall;
                        result.sequenceMeanBytes = sequence.calls.empty()
                                                       ? 0
                                                       : static_cast<double>(sequence.bytes) /
                                                             static_cast<double>(sequence.calls.size());
                        result.mixMeanBytes = mix.MeanSize();
                        run.results.push_back(result);
                    } catch (const std::exception& error) {
                        run.failed = true;
                        run.message = error.what();
                        // What the faulty candidate left behind is no pattern to check others by.
                        buffer.Refill();
                    }
                }
            }
        }
    }
    std::vector<report::WorkloadRun> out;
    for (auto& candidateRuns : runs)
        for (report::WorkloadRun& run : candidateRuns) {
            // A failed run may hold results from mixes before the failure. It scores 0 at every
            // level, so a partial set is not ranked as a whole one.
            if (run.failed)
                for (const Level& level : plan.levels) run.scores.push_back({level.name, 0, 0});
            else
                AddScores(run, plan.levels);
            out.push_back(std::move(run));
        }
    if (progress) progress("", done, total);
    return out;
}

}  // namespace ostrel::workload
