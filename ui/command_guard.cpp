// SPDX-License-Identifier: Apache-2.0
#include "ui/command_guard.h"

#include <exception>

#include "app/main_view.h"

namespace ostrel {

// Execute turns the way a command ends into an Outcome, which Report passes on to the handlers;
// Run adds the busy_ flag around that, and RunShort does without it.
CommandGuard::CommandGuard(ErrorHandler showError, std::function<void()> cancelled)
    : showError_(std::move(showError)), cancelled_(std::move(cancelled)) {}

bool CommandGuard::Run(const std::function<void()>& command) {
    if (busy_) return false;
    busy_ = true;
    const Outcome outcome = Execute(command);
    // Cleared before Report, so a handler that starts another command through Run is not refused.
    busy_ = false;
    Report(outcome);
    return true;
}

void CommandGuard::RunShort(const std::function<void()>& command) {
    Report(Execute(command));
}

CommandGuard::Outcome CommandGuard::Execute(const std::function<void()>& command) {
    try {
        command();
        return {};
    } catch (const RunCancelled&) {
        // This handler stands first, so a cancellation is not reported as a failure, whatever its
        // base class.
        return {.cancelled = true, .failed = false, .message = {}};
    } catch (const std::exception& error) {
        return {.failed = true, .message = error.what()};
    } catch (...) {
        return {.failed = true, .message = "Unknown exception"};
    }
}

void CommandGuard::Report(const Outcome& outcome) {
    if (outcome.cancelled) cancelled_();
    if (outcome.failed) showError_(outcome.message);
}

}  // namespace ostrel
