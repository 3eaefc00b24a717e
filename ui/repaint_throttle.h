#pragma once
// Validation asks for a repaint per size, over a million times a run; painting
// each would take longer than the run. Paints are let through at the display's
// pace; whoever skips one paints the final state when the command ends.
#include <chrono>

namespace ostrel {

class RepaintThrottle {
  public:
    using Clock = std::chrono::steady_clock;

    explicit RepaintThrottle(Clock::duration interval) : interval_(interval) {}

    // True when the last paint let through is at least one interval ago; the
    // caller then paints.
    bool Due(Clock::time_point now) {
        if (painted_ && now - last_ < interval_) return false;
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
