// SPDX-License-Identifier: Apache-2.0
#include "validation/validation_pool.h"

#include <algorithm>
#include <exception>

#include "app/registry.h"
#include "platform/x87.h"
#include "validation/battery_steps.h"

namespace ostrel {

namespace {

int64_t Encoded(BatteryPosition position) {
    return (int64_t{position.step} << 32) | static_cast<uint32_t>(position.unit);
}

// A candidate's pieces in the order the workers take them: the tests other than
// the array copy first, in battery order, so that an early failure is found early;
// then the array copy's ranges alternately from the small and the large end, so
// that ranges that stay in the caches run beside ranges that stream from memory.
std::vector<size_t> TakingOrder(const std::vector<BatteryPiece>& pieces) {
    std::vector<size_t> order;
    std::vector<size_t> arrayCopy;
    for (size_t i = 0; i < pieces.size(); ++i)
        (pieces[i].First().step == ArrayCopyStep() ? arrayCopy : order).push_back(i);
    for (size_t low = 0, high = arrayCopy.size(); low < high;) {
        order.push_back(arrayCopy[low++]);
        if (low < high) order.push_back(arrayCopy[--high]);
    }
    return order;
}

}  // namespace

ValidationPool::ValidationPool(std::vector<MoveFunction> moves, const ValidationLimits& limits, int workers,
                               std::function<bool()> interrupted)
    : limits_(limits), pieces_(BatteryPieces(limits)), candidates_(moves.size()), interrupted_(std::move(interrupted)) {
    const std::vector<size_t> taking = TakingOrder(pieces_);
    for (size_t c = 0; c < moves.size(); ++c) {
        candidates_[c].move = moves[c];
        candidates_[c].finished.assign(pieces_.size(), false);
        candidates_[c].pieceSeconds.assign(pieces_.size(), 0.0);
        for (const size_t piece : taking) order_.emplace_back(c, piece);
    }
    const int threads = std::clamp(workers, 1, static_cast<int>(std::max<size_t>(order_.size(), 1)));
    for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

ValidationPool::~ValidationPool() {
    Stop();
    workers_.clear();
}

void ValidationPool::Stop() {
    stopped_ = true;
}

bool ValidationPool::Stopping() const {
    return stopped_.load(std::memory_order_relaxed) || (interrupted_ && interrupted_());
}

uint64_t ValidationPool::PiecesStarted() const {
    const std::lock_guard lock(mutex_);
    return started_;
}

std::vector<double> ValidationPool::PieceSeconds(size_t candidate) const {
    const std::lock_guard lock(mutex_);
    return candidates_[candidate].pieceSeconds;
}

uint64_t ValidationPool::Changes() const {
    const std::lock_guard lock(mutex_);
    return changes_;
}

void ValidationPool::WaitForChange(uint64_t seen, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return changes_ != seen; });
}

ValidationPool::CandidateState ValidationPool::State(size_t candidate) const {
    const std::lock_guard lock(mutex_);
    const Candidate& c = candidates_[candidate];
    CandidateState state;
    state.done = c.done;
    state.arraySizesDone = c.arraySizesDone;
    state.piecesRunning = c.running;
    state.failure = c.failure;
    state.seconds = c.seconds;
    state.step = static_cast<int>(BatterySteps().size());
    if (!c.done) {
        for (size_t p = 0; p < pieces_.size(); ++p)
            if (!c.finished[p]) state.step = std::min(state.step, pieces_[p].First().step);
    }
    return state;
}

bool ValidationPool::Decided(const Candidate& candidate) const {
    if (candidate.abandoned) return false;
    for (size_t p = 0; p < pieces_.size(); ++p)
        if (!candidate.finished[p] && Encoded(pieces_[p].First()) < candidate.failedAt.load()) return false;
    return true;
}

void ValidationPool::Work() {
    InitProcessFpu();
    RunBuffers buffers;
    for (size_t k = next_++; k < order_.size() && !Stopping(); k = next_++)
        RunOne(order_[k].first, order_[k].second, buffers);
}

void ValidationPool::RunOne(size_t candidate, size_t piece, RunBuffers& buffers) {
    Candidate& c = candidates_[candidate];
    const BatteryPiece& work = pieces_[piece];
    const int64_t first = Encoded(work.First());
    {
        const std::lock_guard lock(mutex_);
        // Behind the earliest failure: it can no longer matter.
        if (first > c.failedAt.load()) {
            c.finished[piece] = true;
            return;
        }
        if (Stopping()) {
            c.abandoned = true;
            return;
        }
        if (!c.started) c.start = std::chrono::steady_clock::now();
        c.started = true;
        ++c.running;
        ++started_;
    }
    const std::function<bool()> shouldStop = [&] {
        return Stopping() || first > c.failedAt.load(std::memory_order_relaxed);
    };
    std::optional<PieceFailure> failure;
    bool completed = true;
    CurrentMoveFunction = c.move;
    const auto pieceStart = std::chrono::steady_clock::now();
    try {
        failure = RunPiece(work, buffers, limits_, shouldStop);
    } catch (const PieceStopped&) {
        completed = false;
    } catch (const std::exception& error) {
        // The harness itself failed (out of memory): the piece failed where it starts.
        failure = PieceFailure{work.First(), error.what(), {}};
    }

    const std::lock_guard lock(mutex_);
    --c.running;
    c.finished[piece] = true;
    // Stopped before the failure that would make it needless: the verdict is unknown.
    if (!completed && first <= c.failedAt.load()) c.abandoned = true;
    if (completed) c.pieceSeconds[piece] = std::chrono::duration<double>(std::chrono::steady_clock::now() - pieceStart).count();
    if (completed && !failure) c.arraySizesDone += work.arraySizes;
    if (failure && Encoded(failure->position) < c.failedAt.load()) {
        c.failedAt = Encoded(failure->position);
        c.failure = std::move(failure);
    }
    if (!c.done && c.started && Decided(c)) {
        c.done = true;
        c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - c.start).count();
    }
    ++changes_;
    changed_.notify_all();
}

}  // namespace ostrel
