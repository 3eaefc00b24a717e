// SPDX-License-Identifier: Apache-2.0
#pragma once
// Validation asks for a repaint per size, over a million times a run; painting
// each would take longer than the run. A repaint that brings something new to
// read is painted at once; repeated repaints that only carry the progress along
// are let through at the display's pace, and whatever they skip is painted by
// the next one let through (and when the command ends).
#include <chrono>

namespace ostrel {

class RepaintThrottle {
  public:
    using Clock = std::chrono::steady_clock;

    explicit RepaintThrottle(Clock::duration interval) : interval_(interval) {}

    // True when the caller is to paint now: always when news is set, otherwise
    // when the last paint is at least one interval ago.
    bool Due(Clock::time_point now, bool news) {
        if (!news && painted_ && now - last_ < interval_) return false;
        painted_ = true;
        last_ = now;
        return true;
    }

  private:
    Clock::duration interval_;
    Clock::time_point last_{};
    bool painted_ = false;
};

}  // namespace ostrel
