// SPDX-License-Identifier: Apache-2.0
#pragma once
// Work that may take its process down, run in a forked worker: the caller's memory
// as it was at the fork, a process group of its own, frames back to the caller
// through a pipe. Whatever the worker does (exits, dies of any signal, hangs with
// every signal blocked, forks, leaves threads), the caller lives and is told how
// the worker ended; the worker's group goes with it.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

// The worker's side: frames to the caller, in order, and the caller's requests.
class WorkerLink {
  public:
    WorkerLink(int out, int in);
    WorkerLink(const WorkerLink&) = delete;
    WorkerLink& operator=(const WorkerLink&) = delete;

    ~WorkerLink();

    // Queued; sent at the latest by Flush, by a full queue or a few milliseconds
    // later, by a thread of the link's own. A copy of the worker made by a fork inside
    // the work ends here, silently, instead of speaking for the worker.
    void Send(uint8_t tag, std::string_view payload);
    void Flush();
    // The caller's next request; false when the caller has no more.
    bool Receive(std::string& request);

  private:
    struct Shared;
    Shared* shared_;
    int in_;
};

struct WorkerFrame {
    uint8_t tag = 0;
    std::string payload;
};

class WorkerProcess {
  public:
    // Forks a worker that runs body and then ends; SIGINT, SIGTERM, SIGHUP, SIGQUIT,
    // SIGPIPE and SIGCHLD have their default actions there, its standard input and
    // output an empty file of its own that takes no writes, and it dies with the thread
    // that made it.
    explicit WorkerProcess(const std::function<void(WorkerLink&)>& body);
    // Kills the worker's process group and reaps the worker.
    ~WorkerProcess();
    WorkerProcess(const WorkerProcess&) = delete;
    WorkerProcess& operator=(const WorkerProcess&) = delete;

    void Request(std::string_view request);
    // The next frame; nothing once the worker has ended (Ending says how) or was
    // silent for answerLimit (then it is killed). stop is asked a few times a second
    // while it waits: true kills the worker and raises WorkerStopped.
    std::optional<WorkerFrame> Next(std::chrono::milliseconds answerLimit,
                                    const std::function<bool()>& stop = {});
    // How the worker ended, as a candidate's failure: "Move ended its process with
    // exit code 0", "Move killed its process with SIGKILL", "Move's process did not
    // answer within 10 s".
    const std::string& Ending() const { return ending_; }
    // Ends the worker and its group now.
    void Kill();

    // For a wait on many workers: poll these two for input, then Pump; frames are
    // then taken one by one until none is left.
    int OutputFd() const { return fromWorker_; }
    int ProcessFd() const { return pidFd_; }
    void Pump();
    std::optional<WorkerFrame> TakeFrame();
    bool Ended() const { return reaped_; }
    // Kills a worker silent for answerLimit (Ending says so) and says whether it did.
    bool SilentFor(std::chrono::milliseconds answerLimit);

  private:
    bool ReadAvailable();
    void Reap();

    int pid_ = -1;
    int pidFd_ = -1;
    int fromWorker_ = -1;
    int toWorker_ = -1;
    bool reaped_ = false;
    std::chrono::steady_clock::time_point heard_ = std::chrono::steady_clock::now();
    std::string received_;
    size_t taken_ = 0;  // of received_, in frames already taken
    std::string ending_;
};

// Raised by WorkerProcess::Next when its stop said yes.
struct WorkerStopped {};

// Asked by every wait for a worker in the process, beside the wait's own stop (the
// headless commands' SIGINT and SIGTERM); null for none.
void SetWorkerInterruption(bool (*interrupted)());
bool WorkerInterrupted();

}  // namespace ostrel
