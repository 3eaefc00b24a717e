// SPDX-License-Identifier: Apache-2.0
#pragma once
// Validation on many processors: the battery of every candidate of a run in
// pieces, taken by a pool of worker processes, each with its own buffers, selection,
// fault trap, signal stack and watchdog. A candidate's verdict is its earliest
// failure in battery order, so any number of workers gives the sequential result.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "candidates/candidates.h"
#include "platform/worker_process.h"
#include "validation/battery_pieces.h"
#include "validation/limits.h"

namespace ostrel {

class ValidationPool {
  public:
    // Starts `workers` worker processes (at least one, at most one per piece) on the
    // pieces of every move, the moves' pieces one candidate after the other. The pool
    // has no thread of its own: its waits (WaitForChange, PiecesStarted) hand out the
    // pieces and take in the verdicts, on the calling thread, the only one that forks.
    // interrupted, when given, is asked at every wait: yes stops the pool.
    ValidationPool(std::vector<MoveFunction> moves, const ValidationLimits& limits, int workers,
                   std::function<bool()> interrupted = {});
    // Ends every worker.
    ~ValidationPool();
    ValidationPool(const ValidationPool&) = delete;
    ValidationPool& operator=(const ValidationPool&) = delete;

    struct CandidateState {
        // Every piece that could hold its verdict has run.
        bool done = false;
        // The first step of the battery with work left (the step count once done).
        int step = 0;
        int64_t arraySizesDone = 0;
        int piecesRunning = 0;
        // The earliest failure found so far; once done, the verdict.
        std::optional<PieceFailure> failure;
        // From its first piece's start until done.
        double seconds = 0;
    };
    CandidateState State(size_t candidate) const;
    size_t CandidateCount() const { return candidates_.size(); }
    int Workers() const { return static_cast<int>(slots_.size()); }
    const ValidationLimits& Limits() const { return limits_; }

    // A number that grows whenever a piece ends; WaitForChange returns when it is
    // no longer seen, or after timeout.
    uint64_t Changes() const { return changes_; }
    void WaitForChange(uint64_t seen, std::chrono::milliseconds timeout);

    // No piece starts any more; running ones end with their workers. A candidate not
    // decided by then never is.
    void Stop();
    // Pieces started since the pool was made (after taking in what the workers said).
    uint64_t PiecesStarted();
    // The wall time of each of candidate's pieces that ran to its end, 0 for the
    // others, in the order of BatteryPieces (for the performance programs).
    std::vector<double> PieceSeconds(size_t candidate) const;

  private:
    struct Candidate {
        MoveFunction move = nullptr;
        std::vector<bool> finished;  // per piece
        std::vector<double> pieceSeconds;
        std::optional<PieceFailure> failure;
        int64_t failedAt = INT64_MAX;  // the failure's position as a number
        bool started = false;
        bool done = false;
        bool abandoned = false;  // a piece that could hold its verdict was stopped
        int running = 0;
        int64_t arraySizesDone = 0;
        std::chrono::steady_clock::time_point start{};
        double seconds = 0;
    };
    // A worker process, for the pieces of one candidate until one of them fails.
    struct Slot {
        size_t candidate = SIZE_MAX;
        size_t piece = SIZE_MAX;  // running; SIZE_MAX when idle
        std::unique_ptr<WorkerProcess> process;
        std::chrono::steady_clock::time_point pieceStart{};
    };

    bool Stopping() const;
    // Gives every idle worker its next piece.
    void Assign();
    void Start(Slot& slot, size_t candidate, size_t piece);
    // Takes in what the workers said, waiting up to timeout for it.
    void Drive(std::chrono::milliseconds timeout);
    void Finish(Slot& slot, bool completed, std::optional<PieceFailure> failure);
    // Every piece before the earliest failure has finished.
    bool Decided(const Candidate& candidate) const;

    ValidationLimits limits_;
    std::vector<BatteryPiece> pieces_;
    std::vector<Candidate> candidates_;
    // The order in which the workers take (candidate, piece).
    std::vector<std::pair<size_t, size_t>> order_;
    size_t next_ = 0;
    bool stopped_ = false;
    std::function<bool()> interrupted_;
    uint64_t changes_ = 0;
    uint64_t started_ = 0;
    std::vector<Slot> slots_;
};

}  // namespace ostrel
