// SPDX-License-Identifier: Apache-2.0
#include "tests/validation/process_faults.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace ostrel::test {

namespace {

// Candidate moves that end, hang or disturb the process calling them, some after a correct memmove
// and some without moving anything. Two plain flags, private to each process, limit the fork and
// the thread start to one until ResetProcessFaults clears them. The forked copy's id sits in a
// shared page instead, so that ForkedCopy reads the same value on both sides of a fork.
std::atomic<pid_t>* SharedCopy() {
    // Mapped at the first call, so only processes forked after that share it; ResetProcessFaults
    // makes that call. A new anonymous page reads as 0.
    static auto* copy = static_cast<std::atomic<pid_t>*>(
        mmap(nullptr, sizeof(std::atomic<pid_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    return copy;
}

bool forked = false;
bool threadStarted = false;

void Move(const void* source, void* dest, int32_t count) {
    if (count > 0) std::memmove(dest, source, static_cast<size_t>(count));
}

}  // namespace

void ExitsWithCode0(const void*, void*, int32_t) {
    exit(0);
}

void ExitsWithCode3(const void*, void*, int32_t) {
    exit(3);
}

void RaisesSigkill(const void*, void*, int32_t) {
    raise(SIGKILL);
}

void RaisesSigterm(const void*, void*, int32_t) {
    raise(SIGTERM);
}

void BlocksSignalsThenWritesNull(const void*, void*, int32_t) {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    // In assembly, so that no sanitizer stops it first.
    __asm__ volatile("movl $1, (%0)" : : "r"(nullptr) : "memory");
}

void BlocksSignalsThenSpins(const void*, void*, int32_t) {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    // The volatile counter gives each pass a side effect, so the compiler cannot drop the loop.
    for (volatile unsigned spin = 0;; spin = spin + 1) {
    }
}

void WritesAboveItsFrame(const void* source, void* dest, int32_t count) {
    Move(source, dest, count);
    // The pointer steps in 8-byte elements: 4096 / 8 = 512 of them make 4 KiB.
    auto* above = static_cast<volatile uint64_t*>(__builtin_frame_address(0)) + 4096 / sizeof(uint64_t);
    *above = 0x5A5A5A5A5A5A5A5AULL;
}

void ForksOnce(const void* source, void* dest, int32_t count) {
    if (!forked) {
        // Set before the fork, so the copy inherits it and does not fork again at its next move.
        forked = true;
        const pid_t copy = fork();
        // Only the parent stores: fork returns 0 in the copy and -1 on failure.
        if (copy > 0) SharedCopy()->store(copy);
    }
    Move(source, dest, count);
}

void LeavesAThreadWriting(const void* source, void* dest, int32_t count) {
    Move(source, dest, count);
    // An empty move leaves the flag clear, so the first positive count starts the thread.
    if (threadStarted || count <= 0) return;
    threadStarted = true;
    std::atomic<bool> written{false};
    std::thread([&written, source, dest, count] {
        auto* to = static_cast<volatile uint8_t*>(dest);
        const auto* from = static_cast<const uint8_t*>(source);
        std::vector<uint8_t> inverted(from, from + count);
        for (uint8_t& byte : inverted) byte = static_cast<uint8_t>(~byte);
        for (bool first = true;; first = false) {
            for (int32_t i = 0; i < count; ++i) to[i] = inverted[static_cast<size_t>(i)];
            if (first) written = true;
        }
    }).detach();
    while (!written) std::this_thread::yield();
}

pid_t ForkedCopy() {
    return SharedCopy()->load();
}

void ResetProcessFaults() {
    forked = false;
    threadStarted = false;
    SharedCopy()->store(0);
}

}  // namespace ostrel::test
