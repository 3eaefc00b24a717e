// SPDX-License-Identifier: Apache-2.0
#pragma once
// Closing the window during a run ends the program soon, whatever the candidate does: the
// run is asked to stop, and when it has not ended after a grace time (a candidate that never
// returns holds its thread), the program ends without it; the hung thread is left to the
// exit. Nothing is half written then: logs and results are written only once a run has ended.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace ostrel {

class CloseDeadline {
  public:
    // abandon runs on the deadline's own thread, once, if the run outlives grace.
    CloseDeadline(std::chrono::milliseconds grace, std::function<void()> abandon);
    // The run ended: the deadline lapses.
    ~CloseDeadline();
    CloseDeadline(const CloseDeadline&) = delete;
    CloseDeadline& operator=(const CloseDeadline&) = delete;

    // Ends the process at once, exit code 0: the default abandon.
    static void EndProgram();

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool ended_ = false;
    std::thread waiter_;  // last: it starts once the rest is there
};

}  // namespace ostrel
