// SPDX-License-Identifier: Apache-2.0
#pragma once
// What foreign code can change in its thread and process beyond registers and modes:
// signal dispositions, the alternate signal stack, the signal mask, EFLAGS AC and TF,
// the thread's scheduling, priority and affinity, resource limits, the current folder,
// the standard streams, threads left running and processes started. A snapshot is
// taken before a batch of calls and compared after it, outside any timed code; what
// changed is put back where that can be done in the process.
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {

// The signals whose dispositions are watched: those of the fault trap and its
// watchdog, and those the program sets itself.
std::vector<int> WatchedSignals();

// "SIGSEGV", "SIGRTMIN+4".
std::string SignalName(int signal);

class ProcessState {
public:
    // The state of the process and the calling thread now. Installs the fault trap and
    // registers the thread with the watchdog first, so that their own set-up is part of
    // what is compared. Until Restore, the calling thread and the threads it starts
    // carry a name made of its thread id, which tells them from the program's own
    // (started by other threads) and from other checked threads.
    ProcessState();
    // Puts the state back silently when Restore did not run (the batch raised).
    ~ProcessState();
    ProcessState(const ProcessState&) = delete;
    ProcessState& operator=(const ProcessState&) = delete;

    // Compares the state now with the snapshot, on the thread that took it, restores
    // what differs where it can (a started process is killed and reaped), and returns
    // the first change as a predicate ("changed the SIGSEGV handler", "left a thread
    // running"); empty when nothing changed. In a process forked by the checked code
    // it does not return: that copy ends at once.
    std::string Restore();

    // Restore(), raising std::runtime_error(subject + " " + change) on a change.
    void Check(const std::string& subject = "Move");

    // Snapshots taken in the process so far (for the performance programs).
    static uint64_t Taken();

    // Restore() of the calling thread's innermost snapshot not yet restored; empty when
    // there is none. For the fault trap: a move that starved its thread or left a handler
    // that returns outlives the watchdog because of that change.
    static std::string RestoreInnermost();

private:
    std::string RestoreAfterFlags(uint64_t flags);
    struct Disposition {
        int signal = 0;
        uintptr_t handler = 0;
        int flags = 0;
        uint64_t mask = 0;
        bool operator==(const Disposition&) const = default;
    };
    struct Limit {
        int resource = 0;
        uint64_t soft = 0;
        uint64_t hard = 0;
        bool operator==(const Limit&) const = default;
    };
    struct Stream {
        bool open = false;
        uint64_t device = 0;
        uint64_t inode = 0;
        bool operator==(const Stream&) const = default;
    };

    pid_t process_ = 0;
    std::vector<Disposition> dispositions_;
    uintptr_t altStack_ = 0;
    size_t altStackSize_ = 0;
    int altStackFlags_ = 0;
    uint64_t mask_ = 0;
    int policy_ = 0;
    int priority_ = 0;
    int nice_ = 0;
    std::vector<uint8_t> affinity_;
    std::vector<Limit> limits_;
    std::string folder_;
    std::array<Stream, 3> streams_{};
    std::vector<pid_t> threads_;
    std::vector<pid_t> children_;
    std::string name_;
    std::string mark_;
    bool restored_ = false;
    ProcessState* outer_ = nullptr;
};

}  // namespace ostrel
