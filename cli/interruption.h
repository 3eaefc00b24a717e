// SPDX-License-Identifier: Apache-2.0
#pragma once
// SIGINT and SIGTERM during a headless command: the run ends at its next safe point
// (the console view's repaint and message points), what is done so far stays
// printed, and no log block is written for the unfinished run.

namespace ostrel {

// While it lives, SIGINT and SIGTERM are noted instead of ending the process; a
// second one ends it at once, as the first would have. Scopes nest: the outermost,
// opened before any work, installs the policy and keeps what was noted until it ends.
class InterruptionScope {
  public:
    InterruptionScope();
    ~InterruptionScope();
    InterruptionScope(const InterruptionScope&) = delete;
    InterruptionScope& operator=(const InterruptionScope&) = delete;
};

// The signal noted, 0 when none.
int InterruptingSignal();

// Raises RunCancelled when a signal was noted.
void EndRunIfInterrupted();

// The exit code of a command ended by signal: 128 + its number (130, 143), as a shell
// reports a process the signal ended.
int InterruptedExitCode();

}  // namespace ostrel
