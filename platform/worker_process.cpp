// SPDX-License-Identifier: Apache-2.0
#include "platform/worker_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/os_error.h"
#include "platform/watchdog.h"

namespace ostrel {

namespace {

using Clock = std::chrono::steady_clock;

// Queued frames wait at most this long; a full queue goes at once.
constexpr auto kFlushDelay = std::chrono::milliseconds(4);
constexpr size_t kQueueLimit = 64 * 1024;
// How often a worker says it is alive, while the watched calls in it go on.
constexpr auto kAlivePeriod = std::chrono::milliseconds(100);
// How long the program's own code in a worker may run between watched calls (filling
// and comparing blocks, on a slow or crowded machine) and still count as alive.
constexpr auto kOwnCodeLimit = std::chrono::seconds(60);
constexpr uint8_t kAliveTag = 0;
// How often a wait asks its stop.
constexpr auto kStopPeriod = std::chrono::milliseconds(50);

std::atomic<bool (*)()> interruption{nullptr};

// The signals whose handlers belong to the caller; in the worker they end it.
constexpr int kDefaultSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGCHLD, SIGALRM, SIGUSR1, SIGUSR2};

pid_t ProcessId() {
    return static_cast<pid_t>(syscall(SYS_getpid));
}

void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        // The caller is gone: nobody listens any more.
        if (written <= 0) _exit(0);
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

bool ReadAll(int fd, char* data, size_t size) {
    while (size > 0) {
        const ssize_t got = read(fd, data, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        data += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

std::string Framed(std::string_view head, std::string_view payload) {
    const auto length = static_cast<uint32_t>(head.size() + payload.size());
    std::string frame(reinterpret_cast<const char*>(&length), sizeof length);
    frame.append(head);
    frame.append(payload);
    return frame;
}

std::string SecondsText(std::chrono::milliseconds limit) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(limit.count()) / 1000);
    return text;
}

std::string EndingText(int status) {
    if (WIFEXITED(status))
        return "Move ended its process with exit code " + std::to_string(WEXITSTATUS(status));
    const int signal = WTERMSIG(status);
    const char* name = sigabbrev_np(signal);
    return std::string("Move killed its process with ") +
           (name != nullptr ? "SIG" + std::string(name) : "signal " + std::to_string(signal));
}

// exit() inside the work ends the worker at once with its code: nothing the caller
// registered to run at its own exit (destructors, buffered output, leak checks) runs
// in the worker's copy of it.
void EndAtOnce(int status, void*) {
    _exit(status);
}

// The worker's standard input and output: empty, refusing writes, and a file of the
// worker's own, so that a move that puts another file (even /dev/null) in their place
// changes what the process-state check sees.
int NothingStream() {
    const int fd = memfd_create("ostrel-worker-stream", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return open("/dev/null", O_RDWR | O_CLOEXEC);
    fcntl(fd, F_ADD_SEALS, F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_WRITE | F_SEAL_SEAL);
    return fd;
}

}  // namespace

struct WorkerLink::Shared {
    Shared(int fd, pid_t process) : out(fd), pid(process) {}
    int out;
    pid_t pid;
    std::mutex mutex;
    std::condition_variable wake;
    std::string queue;
    bool stopping = false;
    std::thread flusher;

    void FlushLocked() {
        if (queue.empty()) return;
        // A fork inside the work made this copy: it does not speak for the worker.
        if (ProcessId() != pid) _exit(0);
        WriteAll(out, queue);
        queue.clear();
    }
};

WorkerLink::WorkerLink(int out, int in) : shared_(new Shared(out, ProcessId())), in_(in) {
    shared_->flusher = std::thread([shared = shared_] {
        std::unique_lock lock(shared->mutex);
        auto alive = Clock::now();
        auto active = alive;
        uint64_t activity = 0;
        while (!shared->stopping) {
            shared->wake.wait_for(lock, kFlushDelay);
            if (const auto now = Clock::now(); now - alive >= kAlivePeriod) {
                alive = now;
                // The watchdog's view is asked outside the lock: the work may be sending.
                lock.unlock();
                const uint64_t seen = std::exchange(activity, WatchdogActivity());
                const bool overdue = WatchdogCallOverdue();
                lock.lock();
                if (activity != seen) active = now;
                // Alive while it calls, and between calls for a while; a call the watchdog
                // could not stop, or code stuck for long outside any call, falls silent.
                const char tag = static_cast<char>(kAliveTag);
                if (activity != seen || (!overdue && now - active < kOwnCodeLimit))
                    shared->queue += Framed({&tag, 1}, {});
            }
            shared->FlushLocked();
        }
    });
}

WorkerLink::~WorkerLink() {
    if (ProcessId() != shared_->pid) _exit(0);
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        shared_->FlushLocked();
    }
    shared_->wake.notify_all();
    shared_->flusher.join();
    delete shared_;
}

void WorkerLink::Send(uint8_t tag, std::string_view payload) {
    const auto length = static_cast<uint32_t>(payload.size() + 1);
    const std::lock_guard lock(shared_->mutex);
    std::string& queue = shared_->queue;
    queue.append(reinterpret_cast<const char*>(&length), sizeof length);
    queue.push_back(static_cast<char>(tag));
    queue.append(payload);
    if (queue.size() >= kQueueLimit) shared_->FlushLocked();
}

void WorkerLink::Flush() {
    const std::lock_guard lock(shared_->mutex);
    shared_->FlushLocked();
}

bool WorkerLink::Receive(std::string& request) {
    if (ProcessId() != shared_->pid) _exit(0);
    uint32_t length = 0;
    if (!ReadAll(in_, reinterpret_cast<char*>(&length), sizeof length)) return false;
    request.resize(length);
    return ReadAll(in_, request.data(), length);
}

WorkerProcess::WorkerProcess(const std::function<void(WorkerLink&)>& body) {
    int fromWorker[2];
    int toWorker[2];
    if (pipe2(fromWorker, O_CLOEXEC) != 0) RaiseLastOsError();
    if (pipe2(toWorker, O_CLOEXEC) != 0) {
        const int error = errno;
        close(fromWorker[0]);
        close(fromWorker[1]);
        RaiseOsError(error);
    }
    // Room for a burst of frames while the caller paints.
    fcntl(fromWorker[1], F_SETPIPE_SZ, 1 << 20);
    // Nothing buffered here is written a second time by the worker.
    std::fflush(nullptr);
    const pid_t caller = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        const int error = errno;
        for (const int fd : {fromWorker[0], fromWorker[1], toWorker[0], toWorker[1]}) close(fd);
        RaiseOsError(error);
    }
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != caller) _exit(0);
        setpgid(0, 0);
        sigset_t unblocked;
        sigemptyset(&unblocked);
        for (const int signal : kDefaultSignals) {
            ::signal(signal, SIG_DFL);
            sigaddset(&unblocked, signal);
        }
        pthread_sigmask(SIG_UNBLOCK, &unblocked, nullptr);
        const int nothing = NothingStream();
        if (nothing >= 0) {
            dup2(nothing, STDIN_FILENO);
            dup2(nothing, STDOUT_FILENO);
            close(nothing);
        }
        close(fromWorker[0]);
        close(toWorker[1]);
        on_exit(EndAtOnce, nullptr);
        {
            WorkerLink link(fromWorker[1], toWorker[0]);
            body(link);
        }
        _exit(0);
    }
    setpgid(pid, pid);
    pid_ = pid;
    close(fromWorker[1]);
    close(toWorker[0]);
    fromWorker_ = fromWorker[0];
    toWorker_ = toWorker[1];
    fcntl(fromWorker_, F_SETFL, O_NONBLOCK);
    pidFd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidFd_ < 0) {
        const int error = errno;
        Kill();
        close(fromWorker_);
        close(toWorker_);
        RaiseOsError(error);
    }
}

WorkerProcess::~WorkerProcess() {
    Kill();
    for (const int fd : {fromWorker_, toWorker_, pidFd_})
        if (fd >= 0) close(fd);
}

void WorkerProcess::Kill() {
    if (reaped_) return;
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    Reap();
}

void WorkerProcess::Reap() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // Whatever the worker started in its group goes with it.
    kill(-pid_, SIGKILL);
    reaped_ = true;
    if (ending_.empty()) ending_ = EndingText(status);
}

void WorkerProcess::Request(std::string_view request) {
    // An idle worker is silent: its answer is due from now.
    heard_ = Clock::now();
    const std::string frame = Framed({}, request);
    std::string_view bytes = frame;
    while (!bytes.empty()) {
        const ssize_t written = write(toWorker_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // the worker is gone; Next tells how
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

bool WorkerProcess::ReadAvailable() {
    bool got = false;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t read = ::read(fromWorker_, chunk, sizeof chunk);
        if (read < 0 && errno == EINTR) continue;
        if (read <= 0) break;
        received_.append(chunk, static_cast<size_t>(read));
        got = true;
    }
    if (got) heard_ = Clock::now();
    return got;
}

void WorkerProcess::Pump() {
    if (reaped_) return;
    ReadAvailable();
    pollfd ended{pidFd_, POLLIN, 0};
    if (poll(&ended, 1, 0) == 1) {
        // Ended: what it sent before is still read, then how it ended.
        ReadAvailable();
        Reap();
    }
}

std::optional<WorkerFrame> WorkerProcess::TakeFrame() {
    for (;;) {
        uint32_t length = 0;
        const size_t left = received_.size() - taken_;
        if (left < sizeof length) break;
        memcpy(&length, received_.data() + taken_, sizeof length);
        if (length == 0 || left < sizeof length + length) break;
        WorkerFrame frame;
        frame.tag = static_cast<uint8_t>(received_[taken_ + sizeof length]);
        frame.payload.assign(received_, taken_ + sizeof length + 1, length - 1);
        taken_ += sizeof length + length;
        if (frame.tag != kAliveTag) return frame;
    }
    // What was taken goes once the rest is short: frames are many and small.
    if (taken_ > 0 && received_.size() - taken_ < taken_) {
        received_.erase(0, taken_);
        taken_ = 0;
    }
    return std::nullopt;
}

bool WorkerProcess::SilentFor(std::chrono::milliseconds answerLimit) {
    if (reaped_ || Clock::now() - heard_ < answerLimit) return false;
    ending_ = "Move's process did not answer within " + SecondsText(answerLimit) + " s";
    Kill();
    return true;
}

std::optional<WorkerFrame> WorkerProcess::Next(std::chrono::milliseconds answerLimit,
                                               const std::function<bool()>& stop) {
    heard_ = Clock::now();
    for (;;) {
        if (auto frame = TakeFrame()) return frame;
        if (reaped_ || SilentFor(answerLimit)) return std::nullopt;
        pollfd fds[2] = {{fromWorker_, POLLIN, 0}, {pidFd_, POLLIN, 0}};
        poll(fds, 2, static_cast<int>(kStopPeriod.count()));
        const auto interrupted = interruption.load();
        if ((stop && stop()) || (interrupted != nullptr && interrupted())) {
            Kill();
            throw WorkerStopped{};
        }
        Pump();
    }
}

bool WorkerInterrupted() {
    const auto interrupted = interruption.load();
    return interrupted != nullptr && interrupted();
}

void SetWorkerInterruption(bool (*interrupted)()) {
    interruption = interrupted;
}

}  // namespace ostrel
