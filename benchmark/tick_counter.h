// SPDX-License-Identifier: Apache-2.0
#pragma once
// The high-resolution counter the sub-benchmarks time with, behind a seam so that
// tests can hand out fixed tick counts.
#include <cstdint>

namespace ostrel {

class TickCounter {
  public:
    virtual ~TickCounter() = default;
    // False when the counter cannot be read.
    virtual bool Frequency(int64_t& ticksPerSecond) = 0;
    virtual bool Count(int64_t& ticks) = 0;
    // Told of every timed span once its end count is read (outside the span).
    virtual void SpanTimed(int64_t /*startCount*/, int64_t /*endCount*/) {}
};

// The platform's counter.
TickCounter& SystemCounter();

// Raise "QueryPerformanceFrequency failed" / "QueryPerformanceCounter failed".
int64_t ReadFrequency(TickCounter& counter);
int64_t ReadCount(TickCounter& counter);
[[noreturn]] void RaiseCountFailure();

}  // namespace ostrel
