#pragma once
// What the benchmark commands need besides the window and the application state.
// The defaults are the real ones; tests replace them.
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>

#include "app/guarded_move.h"
#include "benchmark/constants.h"
#include "benchmark/tick_counter.h"
#include "platform/sleep.h"

namespace ostrel {

struct BenchTools {
    TickCounter* counter = &SystemCounter();
    Repetitions repetitions;
    std::function<void(uint32_t milliseconds)> sleep = SleepMilliseconds;
    std::function<std::time_t()> clock = [] { return std::time(nullptr); };  // dates the log
    // The watchdog stops the probe call of a size, or a timed span, that takes longer.
    std::chrono::milliseconds callTimeLimit = kCallTimeLimit;
    std::chrono::milliseconds spanTimeLimit = kSpanTimeLimit;
    // The probe before each size and the checks after each span; off only where
    // their cost is measured.
    bool checkCandidate = true;
    // Holds the thread on its processor for each benchmark run; off only to measure what
    // that changes.
    bool pinToProcessor = true;
};

}  // namespace ostrel
