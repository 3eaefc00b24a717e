#include "benchmark/timed_loops.h"

#include "benchmark/measurement.h"

namespace ostrel {

int64_t TimedLoopReadCount(TickCounter* counter) {
    return ReadCount(*counter);
}

void WalkTimed(TimedFlush* flush) {
    int64_t walkStart = 0;
    int64_t walkEnd = 0;
    flush->counter->Count(walkStart);
    FlushWalk(flush->flushArray, flush->cacheSizeBytes);
    flush->counter->Count(walkEnd);
    flush->ticks += walkEnd - walkStart;
}

}  // namespace ostrel
