// SPDX-License-Identifier: Apache-2.0
#include "validation/validation_workers.h"

#include <algorithm>

#include "platform/ini.h"
#include "platform/processors.h"

namespace ostrel {

namespace {
// Keeps the worker setting in the settings file and turns it into a number of workers.
constexpr const char* kSection = "Options";
constexpr const char* kKey = "ValidationWorkers";
}  // namespace

int ReadValidationWorkers(const std::string& fileName) {
    const int value = ReadProfileInteger(fileName, kSection, kKey, 0);
    // A stored -3 becomes 0, the automatic choice, and 5000 becomes 4096.
    return std::clamp(value, 0, kMaxValidationWorkers);
}

void WriteValidationWorkers(const std::string& fileName, int workers) {
    WriteProfileInteger(fileName, kSection, kKey, workers);
}

int ValidationWorkerCount(int setting) {
    if (setting > 0) return setting;
    // The max gives one worker even if the processor list is empty.
    return std::max(1, static_cast<int>(AllowedProcessors().size()));
}

}  // namespace ostrel
