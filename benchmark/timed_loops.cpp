// SPDX-License-Identifier: Apache-2.0
#include "benchmark/timed_loops.h"

#include "benchmark/measurement.h"

namespace ostrel {

namespace {
// One note per thread, so a failed read in one thread's span cannot fail another's.
thread_local bool countFailed = false;
}  // namespace

int64_t TimedLoopReadCount(TickCounter* counter) noexcept {
    int64_t count = 0;
    if (!counter->Count(count)) countFailed = true;
    return count;
}

// Reading clears the note, so a second call returns false until another read fails; TimeSpan
// relies on this to drop stale notes.
bool SpanCountFailed() {
    const bool failed = countFailed;
    countFailed = false;
    return failed;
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
