#pragma once
// What the benchmark commands need besides the window and the application state.
// The defaults are the real ones; tests replace them.
#include <cstdint>
#include <ctime>
#include <functional>

#include "benchmark/constants.h"
#include "benchmark/tick_counter.h"
#include "platform/sleep.h"

namespace ostrel {

struct BenchTools {
    TickCounter* counter = &SystemCounter();
    Repetitions repetitions;
    std::function<void(uint32_t milliseconds)> sleep = SleepMilliseconds;
    std::function<std::time_t()> clock = [] { return std::time(nullptr); };  // dates the log
    // Holds the thread on its processor for each benchmark run; off only to measure what
    // that changes.
    bool pinToProcessor = true;
};

}  // namespace ostrel
