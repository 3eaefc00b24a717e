// SPDX-License-Identifier: Apache-2.0
#include "benchmark/tick_counter.h"

#include <stdexcept>

#include "platform/counter.h"

namespace ostrel {

namespace {

// Forwards to the platform's query functions and passes their success flag on unchanged. SpanTimed
// keeps its empty default, so finished spans go unrecorded.
class PlatformCounter final : public TickCounter {
  public:
    bool Frequency(int64_t& ticksPerSecond) override {
        return QueryCounterFrequency(ticksPerSecond);
    }
    bool Count(int64_t& ticks) override { return QueryCounter(ticks); }
};

}  // namespace

TickCounter& SystemCounter() {
    // Built on the first call and shared by all callers afterwards.
    static PlatformCounter counter;
    return counter;
}

int64_t ReadFrequency(TickCounter& counter) {
    int64_t frequency = 0;
    if (!counter.Frequency(frequency)) throw std::runtime_error("QueryPerformanceFrequency failed");
    return frequency;
}

// Throws on failure, so it does not suit the timed spans, which use TimedLoopReadCount instead.
int64_t ReadCount(TickCounter& counter) {
    int64_t count = 0;
    if (!counter.Count(count)) RaiseCountFailure();
    return count;
}

void RaiseCountFailure() { throw std::runtime_error("QueryPerformanceCounter failed"); }

}  // namespace ostrel
