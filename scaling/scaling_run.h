#pragma once
// Many threads moving at once: for one candidate, level and thread count, that many
// threads, each pinned to its own processor and moving within its own buffers, start
// together and stop together after a fixed time.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "candidates/candidates.h"
#include "scaling/levels.h"

namespace ostrel::scaling {

struct ThreadFigures {
    int processor = -1;
    int64_t bytes = 0;
    double seconds = 0;
    double BytesPerSecond() const { return seconds > 0 ? static_cast<double>(bytes) / seconds : 0; }
};

struct ScalingPoint {
    Level level = Level::L1;
    int threads = 0;
    LevelPlan plan;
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

struct ScalingSetup {
    std::vector<int> processors;  // in the order threads take them (SpreadOrder)
    CacheSizes caches;
    std::chrono::milliseconds duration{500};
};

// How many of the first threads processors share the busiest last-level cache.
int ThreadsPerBusiestDomain(const std::vector<int>& processors, int threads);

// Measures move at level with threads threads (at most the processors given). Every
// thread first makes one guarded, trapped and watched call at each offset it will use,
// and checks its slack; after each timed batch it checks the registers, the modes and
// the slack. A fault or broken duty in any thread stops all of them and fails the point
// with the message.
ScalingPoint MeasureScaling(MoveFunction move, Level level, int threads, const ScalingSetup& setup);

}  // namespace ostrel::scaling
