#pragma once
// The sizes and tools the window's validation and benchmark commands run with:
// the real ones by default; tests and helper programs shorten them.
#include "benchmark/bench_tools.h"
#include "validation/limits.h"

namespace ostrel {

struct RunSettings {
    ValidationLimits validation;
    BenchTools bench;
};

}  // namespace ostrel
