#pragma once
// The sizes and tools the window's validation and benchmark commands run with:
// the real ones by default; tests and helper programs shorten them.
#include <functional>
#include <string>

#include "benchmark/bench_tools.h"
#include "validation/limits.h"

namespace ostrel {

struct RunSettings {
    ValidationLimits validation;
    // The validations' workers (--jobs); 0: as the options window says.
    int validationWorkers = 0;
    BenchTools bench;
    // Where a failed command's message goes; an error box when empty.
    std::function<void(const std::string& message)> showError;
};

}  // namespace ostrel
