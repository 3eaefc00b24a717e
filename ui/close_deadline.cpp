// SPDX-License-Identifier: Apache-2.0
#include "ui/close_deadline.h"

#include <cstdio>
#include <cstdlib>

namespace ostrel {

// A waiter thread sleeps until the destructor sets ended_ or grace runs out, and calls abandon
// only in the second case.
CloseDeadline::CloseDeadline(std::chrono::milliseconds grace, std::function<void()> abandon)
    : waiter_([this, grace, abandon = std::move(abandon)] {
          std::unique_lock lock(mutex_);
          if (changed_.wait_for(lock, grace, [this] { return ended_; })) return;
          // Released first, so that abandon does not run holding the mutex the destructor needs.
          lock.unlock();
          abandon();
      }) {}

CloseDeadline::~CloseDeadline() {
    {
        const std::lock_guard lock(mutex_);
        ended_ = true;
    }
    changed_.notify_all();
    waiter_.join();
}

void CloseDeadline::EndProgram() {
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace ostrel
