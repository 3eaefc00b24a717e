// SPDX-License-Identifier: Apache-2.0
#include "validation/validation_pool.h"

#include <algorithm>
#include <poll.h>

#include <exception>
#include <memory>
#include <utility>

#include "app/candidate_worker.h"
#include "app/registry.h"
#include "platform/x87.h"
#include "validation/battery_steps.h"

namespace ostrel {

namespace {

// Spreads the batteries of several candidates over worker processes and merges their answers into
// one verdict per candidate. The constructor fixes the taking order and Assign gives its entries
// to idle slots through Start; Drive polls the workers, turns an answer, an ended process or a
// long silence into a call of Finish, then calls Assign again. New pieces are handed out only
// inside these calls, so the owner must keep waiting on the pool. Positions are compared as one
// number with the step in the upper 32 bits, so step 2 unit 5 comes before step 3 unit 0.
int64_t Encoded(BatteryPosition position) {
    return (int64_t{position.step} << 32) | static_cast<uint32_t>(position.unit);
}

// A candidate's pieces in the order the workers take them: the tests other than
// the array copy first, in battery order, so that an early failure is found early;
// then the array copy's ranges alternately from the small and the large end, so
// that ranges that stay in the caches run beside ranges that stream from memory.
std::vector<size_t> TakingOrder(const std::vector<BatteryPiece>& pieces) {
    // Five array copy ranges 0 to 4 come out as 0, 4, 1, 3, 2; the second test of low < high keeps
    // the middle one from being pushed twice.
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

constexpr uint8_t kPieceEnded = kFirstResultTag;

// Writes a flag, then for a failure its position, message and view effects. PieceFailureOf reads
// the fields back in this same order, so a field added or moved here must change there too.
std::string PieceEnding(const std::optional<PieceFailure>& failure) {
    PayloadWriter out;
    out.Put(failure.has_value());
    if (!failure) return out.Done();
    const ViewEffects& effects = failure->effects;
    out.Put(failure->position).Text(failure->message).Maybe(effects.errorColour).Maybe(effects.errorText);
    out.Maybe(effects.arraySizeText).Maybe(effects.progressMin).Maybe(effects.progressMax).Maybe(effects.progressPosition);
    return out.Done();
}

std::optional<PieceFailure> PieceFailureOf(std::string_view payload) {
    PayloadReader in(payload);
    if (!in.Get<bool>()) return std::nullopt;
    PieceFailure failure;
    failure.position = in.Get<BatteryPosition>();
    failure.message = in.Text();
    ViewEffects& effects = failure.effects;
    effects.errorColour = in.Maybe<Rgb>();
    effects.errorText = in.Maybe<std::string>();
    effects.arraySizeText = in.Maybe<std::string>();
    effects.progressMin = in.Maybe<int>();
    effects.progressMax = in.Maybe<int>();
    effects.progressPosition = in.Maybe<int>();
    return failure;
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
    // There are no more slots than pieces: 100 workers for 3 moves of 10 pieces give 30 slots. The
    // inner max keeps the upper bound at 1 when there are no moves, since std::clamp needs a low
    // bound not above the high one.
    slots_.resize(static_cast<size_t>(std::clamp(workers, 1, static_cast<int>(std::max<size_t>(order_.size(), 1)))));
    Assign();
}

ValidationPool::~ValidationPool() = default;

// Drive still takes in answers that have already arrived before it ends the pieces without one, so
// a verdict complete by now is kept.
void ValidationPool::Stop() {
    stopped_ = true;
    Drive(std::chrono::milliseconds(0));
}

bool ValidationPool::Stopping() const {
    return stopped_ || (interrupted_ && interrupted_());
}

uint64_t ValidationPool::PiecesStarted() {
    Drive(std::chrono::milliseconds(0));
    return started_;
}

std::vector<double> ValidationPool::PieceSeconds(size_t candidate) const {
    return candidates_[candidate].pieceSeconds;
}

void ValidationPool::WaitForChange(uint64_t seen, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        // Rounded up so that a last 0.3 ms polls for 1 ms instead of 0. Slices of at most 50 ms
        // let Drive ask about an interruption and notice silent workers during a long timeout.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        Drive(std::clamp(left, std::chrono::milliseconds(0), std::chrono::milliseconds(50)));
    } while (changes_ == seen && std::chrono::steady_clock::now() < deadline);
}

ValidationPool::CandidateState ValidationPool::State(size_t candidate) const {
    const Candidate& c = candidates_[candidate];
    CandidateState state;
    state.done = c.done;
    state.arraySizesDone = c.arraySizesDone;
    state.piecesRunning = c.running;
    state.failure = c.failure;
    state.seconds = c.seconds;
    // Pieces finish out of battery order, so the step is the smallest among the unfinished ones.
    // The failure copied above may still give way to an earlier one until done is set.
    state.step = static_cast<int>(BatterySteps().size());
    if (!c.done) {
        for (size_t p = 0; p < pieces_.size(); ++p)
            if (!c.finished[p]) state.step = std::min(state.step, pieces_[p].First().step);
    }
    return state;
}

bool ValidationPool::Decided(const Candidate& candidate) const {
    if (candidate.abandoned) return false;
    // Without a failure failedAt is INT64_MAX, so all pieces must have finished; with one, only
    // pieces that start before it can still change the verdict.
    for (size_t p = 0; p < pieces_.size(); ++p)
        if (!candidate.finished[p] && Encoded(pieces_[p].First()) < candidate.failedAt) return false;
    return true;
}

void ValidationPool::Assign() {
    for (Slot& slot : slots_) {
        while (slot.piece == SIZE_MAX && next_ < order_.size()) {
            const auto [candidate, piece] = order_[next_++];
            Candidate& c = candidates_[candidate];
            // Behind the earliest failure: it can no longer matter.
            if (Encoded(pieces_[piece].First()) > c.failedAt) {
                // Marked finished without running, so that State does not report its step as work
                // left.
                c.finished[piece] = true;
                continue;
            }
            if (Stopping()) {
                c.abandoned = true;
                next_ = order_.size();
                break;
            }
            Start(slot, candidate, piece);
        }
    }
}

void ValidationPool::Start(Slot& slot, size_t candidate, size_t piece) {
    Candidate& c = candidates_[candidate];
    if (!c.started) c.start = std::chrono::steady_clock::now();
    c.started = true;
    ++c.running;
    ++started_;
    slot.piece = piece;
    slot.pieceStart = std::chrono::steady_clock::now();
    // A worker starts with its candidate already selected, so it can serve only that candidate's
    // pieces; another candidate, or a slot whose worker was dropped, needs a new process.
    if (!slot.process || slot.candidate != candidate) {
        slot.process.reset();
        slot.candidate = candidate;
        try {
            // The worker's only thread is a copy of this one, its candidate selected.
            const MoveFunction selected = CurrentMoveFunction;
            CurrentMoveFunction = c.move;
            slot.process = std::make_unique<WorkerProcess>([this](WorkerLink& link) {
                InitProcessFpu();
                RunBuffers buffers;
                // The pool stops a piece by ending its worker.
                const std::function<bool()> goOn = [] { return false; };
                for (std::string request; link.Receive(request);) {
                    const BatteryPiece& work = pieces_[FromBytes<uint32_t>(request)];
                    std::optional<PieceFailure> failure;
                    try {
                        failure = RunPiece(work, buffers, limits_, goOn);
                    } catch (const std::exception& error) {
                        // The harness itself failed (out of memory): the piece failed where it starts.
                        failure = PieceFailure{work.First(), error.what(), {}};
                    }
                    link.Send(kPieceEnded, PieceEnding(failure));
                    link.Flush();
                }
            });
            CurrentMoveFunction = selected;
        } catch (const std::exception& error) {
            // No worker for it (no processes left): the piece failed where it starts.
            Finish(slot, true, PieceFailure{pieces_[piece].First(), error.what(), {}});
            return;
        }
    }
    slot.process->Request(Bytes(static_cast<uint32_t>(piece)));
}

void ValidationPool::Drive(std::chrono::milliseconds timeout) {
    std::vector<pollfd> fds;
    for (const Slot& slot : slots_)
        if (slot.piece != SIZE_MAX) {
            fds.push_back({slot.process->OutputFd(), POLLIN, 0});
            fds.push_back({slot.process->ProcessFd(), POLLIN, 0});
        }
    if (!fds.empty()) poll(fds.data(), fds.size(), static_cast<int>(timeout.count()));
    const bool stopping = Stopping();
    for (Slot& slot : slots_) {
        if (slot.piece == SIZE_MAX) continue;
        // A reference, so a failure taken in from an earlier slot of this loop already counts when
        // a later slot of the same candidate is compared with failedAt.
        const Candidate& c = candidates_[slot.candidate];
        WorkerProcess& process = *slot.process;
        process.Pump();
        std::optional<WorkerFrame> frame;
        while ((frame = process.TakeFrame()) && frame->tag != kPieceEnded) {
        }
        // The answer is looked at before the process's end, so a worker that answered and then
        // ended still counts with its answer.
        if (frame) {
            std::optional<PieceFailure> failure = PieceFailureOf(frame->payload);
            // A worker that found a failure is not trusted with another piece.
            if (failure) slot.process.reset();
            Finish(slot, true, std::move(failure));
        } else if (process.Ended() || process.SilentFor(AnswerLimit(limits_.callTimeLimit))) {
            // Built before the reset, because process refers to the object the reset destroys. No
            // answer says how far the worker got, so the failure is put at the piece's start.
            PieceFailure failure{pieces_[slot.piece].First(), process.Ending(), {}};
            slot.process.reset();
            Finish(slot, true, std::move(failure));
        } else if (stopping || Encoded(pieces_[slot.piece].First()) > c.failedAt) {
            // With a failure at step 3, a piece starting at step 5 is ended here, while one at
            // step 1 runs on because it may hold an earlier failure.
            slot.process.reset();
            Finish(slot, false, std::nullopt);
        }
    }
    Assign();
}

void ValidationPool::Finish(Slot& slot, bool completed, std::optional<PieceFailure> failure) {
    Candidate& c = candidates_[slot.candidate];
    const size_t piece = std::exchange(slot.piece, SIZE_MAX);
    const BatteryPiece& work = pieces_[piece];
    const int64_t first = Encoded(work.First());
    --c.running;
    c.finished[piece] = true;
    // Stopped before the failure that would make it needless: the verdict is unknown.
    if (!completed && first <= c.failedAt) c.abandoned = true;
    if (completed)
        c.pieceSeconds[piece] = std::chrono::duration<double>(std::chrono::steady_clock::now() - slot.pieceStart).count();
    if (completed && !failure) c.arraySizesDone += work.arraySizes;
    if (failure && Encoded(failure->position) < c.failedAt) {
        c.failedAt = Encoded(failure->position);
        c.failure = std::move(failure);
    }
    // A piece's end is what can settle a verdict, so it is asked here. Once done is set, pieces
    // that end later no longer lengthen seconds.
    if (!c.done && c.started && Decided(c)) {
        c.done = true;
        c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - c.start).count();
    }
    ++changes_;
}

}  // namespace ostrel
