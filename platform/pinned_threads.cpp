// SPDX-License-Identifier: Apache-2.0
#include "platform/pinned_threads.h"

#include <pthread.h>
#include <sched.h>

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/os_error.h"

namespace ostrel {

namespace {

// Owned jointly by the caller and every thread, so it outlives all of them.
struct SharedRun {
    uint32_t (*routine)();
    // One slot per requested processor, 0 until its thread has stored a result; written under
    // mutex.
    std::vector<uint32_t> results;
    size_t finished = 0;
    std::mutex mutex;
    std::condition_variable allFinished;
};

// The argument of one thread. Its shared_ptr keeps the run alive even when the caller has already
// returned on a time-out.
struct ThreadStart {
    std::shared_ptr<SharedRun> run;
    size_t slot;
};

void* ThreadMain(void* argument) {
    // From here the thread owns its argument; the caller deletes it only when no thread was
    // created.
    const std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(argument));
    SharedRun& run = *start->run;
    const uint32_t result = run.routine();
    // Declared after start, so the lock is released before start drops what may be the last
    // reference to the run and its mutex.
    const std::lock_guard lock(run.mutex);
    run.results[start->slot] = result;
    ++run.finished;
    run.allFinished.notify_all();
    return nullptr;
}

// Starts one thread pinned to processor; returns 0 or the failure's code.
int StartPinnedThread(int processor, ThreadStart* start, pthread_t& thread) {
    pthread_attr_t attributes;
    int error = pthread_attr_init(&attributes);
    if (error != 0) return error;
    // Sized by the processor number, so processors beyond the fixed range of cpu_set_t can be
    // named too.
    cpu_set_t* set = CPU_ALLOC(processor + 1);
    if (set == nullptr) {
        error = ENOMEM;
    } else {
        const size_t size = CPU_ALLOC_SIZE(processor + 1);
        CPU_ZERO_S(size, set);
        CPU_SET_S(processor, size, set);
        // The affinity is part of the creation attributes, so the thread has no moment on another
        // processor.
        error = pthread_attr_setaffinity_np(&attributes, size, set);
        if (error == 0) error = pthread_create(&thread, &attributes, ThreadMain, start);
        CPU_FREE(set);
    }
    pthread_attr_destroy(&attributes);
    return error;
}

}  // namespace

std::vector<uint32_t> RunPinnedThreads(const std::vector<int>& processors, uint32_t (*routine)(),
                                       std::chrono::milliseconds timeout) {
    auto run = std::make_shared<SharedRun>();
    run->routine = routine;
    run->results.assign(processors.size(), 0);

    std::vector<pthread_t> threads;
    threads.reserve(processors.size());
    int error = 0;
    // The first failure ends the loop, but the threads already started are still waited for below.
    for (size_t slot = 0; slot < processors.size() && error == 0; ++slot) {
        auto* start = new ThreadStart{run, slot};
        pthread_t thread;
        error = StartPinnedThread(processors[slot], start, thread);
        if (error == 0)
            threads.push_back(thread);
        else
            delete start;
    }

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(run->mutex);
    // Counts against the threads really started, not the processors asked for; otherwise a failed
    // start would always run into the time-out.
    const bool allFinished = run->allFinished.wait_until(
        lock, deadline, [&] { return run->finished == threads.size(); });
    // Copied under the lock, since after a time-out a late thread may still write to its slot.
    std::vector<uint32_t> results = run->results;
    lock.unlock();
    for (pthread_t thread : threads) {
        if (allFinished)
            pthread_join(thread, nullptr);
        else
            pthread_detach(thread);
    }

    // A failed start is reported ahead of a time-out when both happened.
    if (error != 0) RaiseOsError(error);
    if (!allFinished) RaiseOsError(ETIMEDOUT);
    return results;
}

}  // namespace ostrel
