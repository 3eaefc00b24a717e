// SPDX-License-Identifier: Apache-2.0
#pragma once
// Many threads moving at once: for one candidate, level and thread count, that many
// threads, each pinned to its own processor and moving within its own buffers, start
// together and stop together after a fixed time, once every one of them has moved.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "candidates/candidates.h"
#include "scaling/levels.h"
#include "workload/mix.h"

namespace ostrel::scaling {

struct ThreadFigures {
    int processor = -1;
    int64_t calls = 0;
    int64_t bytes = 0;
    double seconds = 0;
    double BytesPerSecond() const { return seconds > 0 ? static_cast<double>(bytes) / seconds : 0; }
};

struct ScalingPoint {
    Level level = Level::L1;
    int threads = 0;
    LevelPlan plan;
    int64_t mixBufferBytes = 0;  // with sizes from a mix: each thread's buffer
    bool failed = false;
    std::string message;  // why it failed
    std::vector<ThreadFigures> perThread;

    // Every thread's bytes over its own time, added up.
    double TotalBytesPerSecond() const;
    double MeanBytesPerSecondPerThread() const;
    // The slowest and the fastest thread's part of the total (1/threads each when even).
    double SlowestShare() const;
    double FastestShare() const;
    int64_t Calls() const;
};

// Where the sizes of the moves come from: without a mix the level's fixed block; with
// one, calls drawn from it (ScalingSequenceSeed).
struct SizeSource {
    std::optional<workload::SizeMix> mix;
    uint64_t seed = 1;
};

using ScalingClock = std::function<std::chrono::steady_clock::time_point()>;

struct ScalingSetup {
    std::vector<int> processors;  // in the order threads take them (SpreadOrder)
    CacheSizes caches;
    // The threads stop when the duration is over and each has made at least minimumCalls
    // timed calls (a whole batch at least), so that a thread the scheduler woke late
    // still has a figure.
    std::chrono::milliseconds duration{500};
    int64_t minimumCalls = 1;
    SizeSource sizes;
    // The bytes moved checked before and after the timed batches; off only for the
    // kernels, which read or write without moving.
    bool checkBytes = true;
    // What the duration, the threads' seconds and the batches' calibration are read
    // from; a test gives one that does not depend on the scheduler.
    ScalingClock clock = std::chrono::steady_clock::now;
};

// With sizes from a mix, a thread's calls spread over the room its source and
// destination buffers take with fixed blocks; its buffer is larger where the mix's
// largest size needs it (as the workloads' sequences are placed).
inline int64_t MixWorkingSetBytes(const LevelPlan& plan) {
    return 2 * static_cast<int64_t>(plan.bufferBytes);
}
inline int64_t MixBufferBytes(const LevelPlan& plan, const workload::SizeMix& mix) {
    return std::max(MixWorkingSetBytes(plan), 4 * mix.LargestSize() + 256);
}

// A batch long enough that what each one costs besides its calls (the trap scope with
// its signal masks, the watch, the checks after it: a few µs on a busy machine) stays
// well under 1 % of it, short enough that all threads stop within a few ms of each other.
inline constexpr auto kBatchTarget = std::chrono::milliseconds(2);
// Calibrated on batches of doubling length until one takes this long, so that neither
// the first call's cold caches nor a batch's own cost sets the rate.
inline constexpr auto kCalibrationSpan = std::chrono::microseconds(500);
inline constexpr int64_t kMaxCallsPerBatch = int64_t{1} << 24;

// How many calls make a batch of about kBatchTarget: run(calls) makes a batch of 1, 2,
// 4, ... calls and returns how long it took, until one took kCalibrationSpan.
int64_t CalibratedBatchCalls(const std::function<std::chrono::nanoseconds(int64_t calls)>& run);

// The seed of the sequence at level, from the source's seed, the mix's name and the
// level. Every thread draws the same calls over its own buffer, so that the threads do
// equal work: their shares and a figure against the one-thread figure then tell of the
// machine, not of the sequences. A seed gives the same calls on every run.
uint64_t ScalingSequenceSeed(const SizeSource& sizes, Level level);

// How many of the first threads processors share the busiest last-level cache.
int ThreadsPerBusiestDomain(const std::vector<int>& processors, int threads);

// Measures move at level with threads threads (at most the processors given). Every
// thread first makes one guarded, trapped and watched call at each offset it will use
// (with a mix: each call of its sequence) on patterned blocks and checks the bytes it
// moved, those around them and its slack (CheckCalls); after each timed batch it checks
// the registers, the modes and the slack, and after the last one it checks every call
// once more on another pattern. A fault, a wrong result or a broken duty in any thread
// stops all of them and fails the point with the message.
ScalingPoint MeasureScaling(MoveFunction move, Level level, int threads, const ScalingSetup& setup);

}  // namespace ostrel::scaling
