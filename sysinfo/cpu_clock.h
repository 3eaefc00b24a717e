// SPDX-License-Identifier: Apache-2.0
#pragma once
// The processor clock, measured with the time-stamp counter against the
// high-resolution counter.
#include <cstdint>

namespace ostrel {

// What the measurement reads; tests replay a made-up clock.
class ClockSource {
  public:
    virtual ~ClockSource() = default;
    virtual int64_t CounterFrequency() const = 0;  // counts per second
    virtual int64_t Counter() const = 0;
    virtual uint64_t TimeStamp() const = 0;  // RDTSC
};

// Counts time-stamp cycles over a quarter of a second of the counter, after
// half a second of warming up; both waits are busy loops.
double MeasureClockHz(const ClockSource& clock);

// The host processor's clock in Hz: measured on the first call (about 0.75 s;
// a failing counter raises OsError), the same value afterwards.
double MeasureCpuClockHz();

// Whether MeasureCpuClockHz has measured in this process.
bool CpuClockMeasured();

uint64_t ReadTimeStampCounter();

}  // namespace ostrel
