// SPDX-License-Identifier: Apache-2.0
#pragma once
// How many workers the window's validations run on, as the settings file keeps it.
#include <string>

namespace ostrel {

// The largest number of workers a validation is given.
inline constexpr int kMaxValidationWorkers = 4096;

// The setting: 0 (the default, also for a missing or negative value) means one
// per processor the program may run on; above kMaxValidationWorkers gives that.
int ReadValidationWorkers(const std::string& fileName);
void WriteValidationWorkers(const std::string& fileName, int workers);

// The workers a setting stands for: itself, or for 0 the allowed processors.
int ValidationWorkerCount(int setting);

}  // namespace ostrel
