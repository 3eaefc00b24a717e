#include "cli/interruption.h"

#include <csignal>

#include "app/main_view.h"

namespace ostrel {

namespace {

volatile std::sig_atomic_t noted = 0;
struct sigaction previousInt {
}, previousTerm{};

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
    noted = 0;
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previousInt);
    sigaction(SIGTERM, &action, &previousTerm);
}

InterruptionScope::~InterruptionScope() {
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
    return 128 + (noted != 0 ? noted : SIGINT);
}

}  // namespace ostrel
