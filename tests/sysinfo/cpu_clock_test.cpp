// SPDX-License-Identifier: Apache-2.0
#include "sysinfo/cpu_clock.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/os_error.h"
#include "tests/support/case_names.h"

namespace ostrel {
namespace {

// A made-up clock: every counter reading moves time on by step; the
// time-stamp counter runs at cyclesPerCount times the counter.
class SteppingClock final : public ClockSource {
  public:
    SteppingClock(int64_t frequency, int64_t step, uint64_t cyclesPerCount)
        : frequency_(frequency), step_(step), cyclesPerCount_(cyclesPerCount) {}

    int64_t CounterFrequency() const override { return frequency_; }
    int64_t Counter() const override {
        now_ += step_;
        ++readings;
        return now_;
    }
    uint64_t TimeStamp() const override {
        return 1'000'000 + cyclesPerCount_ * static_cast<uint64_t>(now_);
    }

    int64_t Now() const { return now_; }
    mutable int readings = 0;

  private:
    int64_t frequency_, step_;
    uint64_t cyclesPerCount_;
    mutable int64_t now_ = 123'456;
};

struct ClockCase {
    int64_t frequency, step;
    uint64_t cyclesPerCount;
};

class MeasureClock : public testing::TestWithParam<ClockCase> {};

// The cycles between the two time stamps over the counter readings taken
// with them; any other reading would spoil the exact ratio.
TEST_P(MeasureClock, CyclesOverTheCountersQuarterSecond) {
    const ClockCase& c = GetParam();
    const SteppingClock clock(c.frequency, c.step, c.cyclesPerCount);
    const int64_t start = clock.Now();
    EXPECT_DOUBLE_EQ(MeasureClockHz(clock), static_cast<double>(c.cyclesPerCount) * c.frequency);
    // Half a second of warming up, then at least a quarter second measured.
    EXPECT_GE(clock.Now() - start, c.frequency / 2 + c.frequency / 4);
    EXPECT_LT(clock.Now() - start, c.frequency / 2 + c.frequency / 4 + 4 * c.step);
}

INSTANTIATE_TEST_SUITE_P(Clocks, MeasureClock,
                         testing::Values(ClockCase{1'000'000'000, 1'000'003, 3},  // GHz machine
                                         ClockCase{3'579'545, 1'000, 837},        // an old counter
                                         ClockCase{1001, 7, 2'000'000},           // odd frequency
                                         ClockCase{1'000'000'000, 250'000'000,
                                                   5}),
    test::NamedBy([](const auto& c) { return std::to_string(c.frequency) + " Hz step " + std::to_string(c.step); }));  // coarse steps

// The process is stalled for 10 s inside the measured quarter second: 3e10
// cycles times 1e9 counts per second is beyond 64 bits.
class StalledClock final : public ClockSource {
  public:
    int64_t CounterFrequency() const override { return kFrequency; }
    int64_t Counter() const override {
        if (++readings_ == kStallAt) now_ += 10 * kFrequency;
        return now_ += 1'000;
    }
    uint64_t TimeStamp() const override { return 3 * static_cast<uint64_t>(now_); }

  private:
    static constexpr int64_t kFrequency = 1'000'000'000;
    static constexpr int kStallAt = 600'000;  // past the half second of warming up
    mutable int64_t now_ = 0;
    mutable int readings_ = 0;
};

TEST(MeasureClock, ALongStallDoesNotWrapTheProduct) {
    EXPECT_DOUBLE_EQ(MeasureClockHz(StalledClock()), 3e9);
}

class FailingClock final : public ClockSource {
  public:
    int64_t CounterFrequency() const override { return 1'000'000'000; }
    int64_t Counter() const override { throw OsError(EINVAL); }
    uint64_t TimeStamp() const override { return 0; }
};

TEST(MeasureClock, CounterFailurePropagates) {
    EXPECT_THROW(MeasureClockHz(FailingClock()), OsError);
}

}  // namespace
}  // namespace ostrel
