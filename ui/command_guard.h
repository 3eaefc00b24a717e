// SPDX-License-Identifier: Apache-2.0
#pragma once
// Runs the window's commands one at a time. A benchmark lets the message loop
// run, so a second command can be started from inside the first: it is ignored
// until the first one ends. Every exception of a command ends here, so none
// leaves an event handler.
#include <functional>
#include <string>

namespace ostrel {

class CommandGuard {
  public:
    using ErrorHandler = std::function<void(const std::string& message)>;

    // showError presents a failed command's message; cancelled runs when a
    // command ended because the window was closed during it (RunCancelled).
    CommandGuard(ErrorHandler showError, std::function<void()> cancelled);

    // Runs command unless another one is running; returns false when ignored.
    bool Run(const std::function<void()>& command);

    // For short commands that never let the message loop run (copying a result):
    // they may run inside a running command.
    void RunShort(const std::function<void()>& command);

    bool Busy() const { return busy_; }

  private:
    struct Outcome {
        bool cancelled = false;
        bool failed = false;
        std::string message;
    };
    static Outcome Execute(const std::function<void()>& command);
    void Report(const Outcome& outcome);

    ErrorHandler showError_;
    std::function<void()> cancelled_;
    bool busy_ = false;
};

}  // namespace ostrel
