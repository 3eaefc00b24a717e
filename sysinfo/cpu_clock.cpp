// SPDX-License-Identifier: Apache-2.0
#include "sysinfo/cpu_clock.h"

#include <atomic>

#include "platform/counter.h"
#include "platform/os_error.h"

namespace ostrel {

namespace {

// Finds the rate of the time-stamp counter by counting its cycles over a span of the
// high-resolution counter. All readings go through a clock source; the host's one raises an error
// when the counter fails. The host's rate is measured once and kept for the process.
class HostClock final : public ClockSource {
  public:
    int64_t CounterFrequency() const override {
        int64_t frequency = 0;
        if (!QueryCounterFrequency(frequency)) RaiseLastOsError();
        return frequency;
    }
    int64_t Counter() const override {
        int64_t count = 0;
        if (!QueryCounter(count)) RaiseLastOsError();
        return count;
    }
    uint64_t TimeStamp() const override { return ReadTimeStampCounter(); }
};

}  // namespace

double MeasureClockHz(const ClockSource& clock) {
    const int64_t frequency = clock.CounterFrequency();
    const int64_t t0 = clock.Counter();
    while (clock.Counter() < t0 + frequency / 2) {
    }
    const int64_t t1 = clock.Counter();
    // At both ends the time stamp is read right after the counter, so the delay between the two
    // reads largely cancels out.
    const uint64_t c1 = clock.TimeStamp();
    int64_t t2 = clock.Counter();
    while (t2 < t1 + frequency / 4) t2 = clock.Counter();
    const uint64_t c2 = clock.TimeStamp();
    // 128 bits: at 1 GHz counter frequency a 64-bit product wraps after some 6 s
    // of a 3 GHz time-stamp counter, and a busy machine can stall that long.
    const unsigned __int128 cyclesTimesFrequency =
        static_cast<unsigned __int128>(c2 - c1) * static_cast<uint64_t>(frequency);
    // Divides by the span really waited, so overshooting the quarter second does no harm. At 10
    // MHz, 750,000,000 cycles over 2,500,000 counts give 3 GHz.
    return static_cast<double>(static_cast<long double>(cyclesTimesFrequency) /
                               static_cast<long double>(t2 - t1));
}

namespace {
std::atomic<bool> clockMeasured = false;
}  // namespace

double MeasureCpuClockHz() {
    // Callers arriving meanwhile wait for the first one. If the measurement throws, nothing is
    // kept and the next call measures again.
    static const double hz = [] {
        const double measured = MeasureClockHz(HostClock());
        clockMeasured = true;
        return measured;
    }();
    return hz;
}

bool CpuClockMeasured() {
    return clockMeasured;
}

uint64_t ReadTimeStampCounter() {
    uint32_t low, high;
    // volatile keeps the compiler from merging two reads into one, which would make a difference
    // of zero.
    asm volatile("rdtsc" : "=a"(low), "=d"(high));
    return (uint64_t{high} << 32) | low;
}

}  // namespace ostrel
