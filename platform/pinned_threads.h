// SPDX-License-Identifier: Apache-2.0
#pragma once
#include <chrono>
#include <cstdint>
#include <vector>

namespace ostrel {

// Runs routine once on each of the given logical processors, every call on a
// thread of its own that is pinned to its processor before it starts, and
// returns the results in the order of processors.
//
// Waits at most timeout for all threads. A thread that cannot be created or
// pinned raises OsError with the failure's code, a time-out raises OsError
// (ETIMEDOUT); either way only after every thread already started has been
// joined or, if still running at the deadline, detached. A detached thread
// keeps its own share of the result slots, so a late one writes nowhere it
// should not.
std::vector<uint32_t> RunPinnedThreads(const std::vector<int>& processors, uint32_t (*routine)(),
                                       std::chrono::milliseconds timeout);

}  // namespace ostrel
