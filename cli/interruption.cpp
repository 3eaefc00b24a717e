// SPDX-License-Identifier: Apache-2.0
#include "cli/interruption.h"

#include <atomic>
#include <csignal>

#include "app/main_view.h"
#include "platform/worker_process.h"

namespace ostrel {

namespace {

// Read by every worker thread and written by the handler: a lock-free atomic.
std::atomic<int> noted{0};
static_assert(std::atomic<int>::is_always_lock_free);
struct sigaction previousInt {
}, previousTerm{};
int openScopes = 0;  // opened and closed on the main thread only

extern "C" void NoteSignal(int signal) {
    if (noted != 0) {
        // The second one: end as the default action would.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    noted = signal;
}

}  // namespace

InterruptionScope::InterruptionScope() {
    if (openScopes++ > 0) return;
    noted = 0;
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previousInt);
    sigaction(SIGTERM, &action, &previousTerm);
    // A worker's wait ends at once.
    SetWorkerInterruption([] { return noted != 0; });
}

InterruptionScope::~InterruptionScope() {
    if (--openScopes > 0) return;
    SetWorkerInterruption(nullptr);
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
    noted = 0;
}

int InterruptingSignal() {
    return noted;
}

void EndRunIfInterrupted() {
    if (noted != 0) throw RunCancelled{};
}

int InterruptedExitCode() {
    const int signal = noted;
    return 128 + (signal != 0 ? signal : SIGINT);
}

}  // namespace ostrel
