// SPDX-License-Identifier: Apache-2.0
#include "platform/watchdog.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace ostrel {

namespace {

using Clock = std::chrono::steady_clock;

// An overrun is noticed at most this long after the limit.
constexpr std::chrono::milliseconds kSamplePeriod{100};

// What one thread shares with the watchdog. The stamp is odd while a watched call
// runs and changes with every call, so an unchanged odd stamp is one long call.
struct ThreadWatch {
    // Moves twice per call: 0 idle, 1 first call, 2 idle, 3 second call. Watched calls must not
    // nest, since an inner one would make the stamp even.
    std::atomic<uint64_t> stamp{0};
    std::atomic<int64_t> limitMilliseconds{0};
    std::atomic<uint64_t> expiredStamp{0};
    // Filled in by whichever thread builds the object, so a watch must be created on the thread it
    // watches.
    pthread_t thread = pthread_self();
    // The watchdog's own view, under its mutex.
    uint64_t seenStamp = 0;
    Clock::time_point seenSince{};
};

class Watchdog {
public:
    static Watchdog& Instance() {
        static Watchdog watchdog;
        return watchdog;
    }

    Watchdog() {
        pthread_atfork([] { Instance().mutex_.lock(); }, [] { Instance().mutex_.unlock(); },
                       [] { Instance().AfterFork(); });
    }

    void Register(ThreadWatch* watch) {
        std::unique_lock lock(mutex_);
        watches_.push_back(watch);
        if (!sampler_.joinable()) StartSampler(lock);
    }

    uint64_t Activity() {
        std::lock_guard lock(mutex_);
        const Clock::time_point now = Clock::now();
        uint64_t activity = 0;
        for (const ThreadWatch* watch : watches_) {
            const uint64_t stamp = watch->stamp.load(std::memory_order_relaxed);
            activity += stamp;
            // One call that outlived twice its limit is no sign of life.
            if (stamp % 2 == 1 && !Overdue(*watch, stamp, now)) activity += ++calls_;
        }
        return activity;
    }

    bool CallOverdue() {
        std::lock_guard lock(mutex_);
        const Clock::time_point now = Clock::now();
        return std::any_of(watches_.begin(), watches_.end(), [now](const ThreadWatch* watch) {
            const uint64_t stamp = watch->stamp.load(std::memory_order_relaxed);
            return stamp % 2 == 1 && Overdue(*watch, stamp, now);
        });
    }

    // Waits for a sampling pass to release the mutex, so no pass can touch the watch after this
    // returns.
    void Unregister(ThreadWatch* watch) {
        std::lock_guard lock(mutex_);
        watches_.erase(std::remove(watches_.begin(), watches_.end(), watch), watches_.end());
    }

    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (sampler_.joinable()) sampler_.join();
    }

private:
    // In a forked worker only the forking thread lives on; its watch is sampled by a
    // sampler of the worker's own.
    void AfterFork() {
        new (&sampler_) std::thread();
        const pthread_t self = pthread_self();
        std::erase_if(watches_, [self](const ThreadWatch* watch) { return !pthread_equal(watch->thread, self); });
        // The parent's sampler waits on wake_ no more: a condition of the worker's own.
        new (&wake_) std::condition_variable();
        samplerRunning_ = false;
        std::unique_lock lock(mutex_, std::adopt_lock);
        if (!watches_.empty()) StartSampler(lock);
    }

    // Waits until the sampler runs: a fork while a thread is half started (its stack
    // and the sanitizers' records of it) could leave the copy a lock nobody holds.
    void StartSampler(std::unique_lock<std::mutex>& lock) {
        sampler_ = std::thread([this] { Sample(); });
        wake_.wait(lock, [this] { return samplerRunning_; });
    }

    void Sample() {
        std::unique_lock lock(mutex_);
        samplerRunning_ = true;
        wake_.notify_all();
        while (!wake_.wait_for(lock, kSamplePeriod, [this] { return stopping_; })) {
            const Clock::time_point now = Clock::now();
            for (ThreadWatch* watch : watches_) Inspect(*watch, now);
        }
    }

    // Under the mutex: the call of stamp has run for twice its limit as the sampler saw it.
    static bool Overdue(const ThreadWatch& watch, uint64_t stamp, Clock::time_point now) {
        const std::chrono::milliseconds limit{watch.limitMilliseconds.load(std::memory_order_relaxed)};
        return stamp == watch.seenStamp && now - watch.seenSince >= 2 * limit;
    }

    static void Inspect(ThreadWatch& watch, Clock::time_point now) {
        const uint64_t stamp = watch.stamp.load(std::memory_order_relaxed);
        // Time counts from the first sample that sees a new stamp, about one period after the call
        // began at most, so a 500 ms limit is noticed roughly 500 to 600 ms in.
        if (stamp != watch.seenStamp) {
            watch.seenStamp = stamp;
            watch.seenSince = now;
            return;
        }
        const std::chrono::milliseconds limit{watch.limitMilliseconds.load(std::memory_order_relaxed)};
        if (stamp % 2 == 0 || now - watch.seenSince < limit) return;
        if (watch.expiredStamp.load(std::memory_order_relaxed) == stamp) return;  // already told
        watch.expiredStamp.store(stamp, std::memory_order_relaxed);
        // The thread cannot have ended: it unregisters under the mutex held here.
        pthread_kill(watch.thread, WatchdogSignal());
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<ThreadWatch*> watches_;
    std::thread sampler_;
    bool stopping_ = false;
    bool samplerRunning_ = false;
    uint64_t calls_ = 0;
};

struct RegisteredWatch {
    ThreadWatch watch;
    RegisteredWatch() { Watchdog::Instance().Register(&watch); }
    ~RegisteredWatch() { Watchdog::Instance().Unregister(&watch); }
};

ThreadWatch& ThisThread() {
    thread_local RegisteredWatch registered;
    return registered.watch;
}

}  // namespace

int WatchdogSignal() { return SIGRTMIN + 4; }

uint64_t WatchdogActivity() {
    return Watchdog::Instance().Activity();
}
bool WatchdogCallOverdue() {
    return Watchdog::Instance().CallOverdue();
}
void PrepareWatchdog() { ThisThread(); }

WatchedCall::WatchedCall(std::chrono::milliseconds limit) noexcept {
    ThreadWatch& watch = ThisThread();
    watch.limitMilliseconds.store(limit.count(), std::memory_order_relaxed);
    watch.stamp.store(watch.stamp.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

WatchedCall::~WatchedCall() {
    ThreadWatch& watch = ThisThread();
    watch.stamp.store(watch.stamp.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

bool WatchdogExpiredHere() noexcept {
    ThreadWatch& watch = ThisThread();
    const uint64_t stamp = watch.stamp.load(std::memory_order_relaxed);
    // If the call with stamp 5 expired but the thread has reached stamp 7, the two differ and the
    // answer is false.
    return stamp % 2 == 1 && watch.expiredStamp.load(std::memory_order_relaxed) == stamp;
}

std::string WatchdogMessage() {
    const int64_t milliseconds = ThisThread().limitMilliseconds.load(std::memory_order_relaxed);
    char seconds[32];
    // %g drops trailing zeros, so 1500 ms reads "1.5" and 2000 ms reads "2".
    std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(milliseconds) / 1000);
    return std::string("Move did not return within ") + seconds + " s";
}

}  // namespace ostrel
