// SPDX-License-Identifier: Apache-2.0
#include "scaling/scaling_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <latch>
#include <map>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <thread>

#include "app/checked_calls.h"
#include "app/guarded_move.h"
#include "app/slacked_block.h"
#include "platform/fault_trap.h"
#include "platform/process_state.h"
#include "platform/processors.h"
#include "platform/watchdog.h"
#include "platform/x87.h"
#include "scaling/scaling_loop.h"
#include "scaling/topology.h"
#include "workload/sequence_buffer.h"
#include "workload/workload_run.h"

namespace ostrel::scaling {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kWhere = "Scaling";

std::string BrokenRegisterMessage(uint32_t broken, const std::string& where = kWhere) {
    if (broken & kBrokenRsp) return "Stack pointer not preserved in " + where;
    static const std::pair<uint32_t, const char*> names[] = {
        {kBrokenRbx, "RBX"}, {kBrokenRbp, "RBP"}, {kBrokenR12, "R12"},
        {kBrokenR13, "R13"}, {kBrokenR14, "R14"}, {kBrokenR15, "R15"}};
    std::string list;
    for (const auto& [bit, name] : names)
        if (broken & bit) list += (list.empty() ? "" : ", ") + std::string(name);
    return "Register not preserved in " + where + " (" + list + ")";
}

// What the threads of one point share.
struct Shared {
    MoveFunction move;
    Level level;
    LevelPlan plan;
    const ScalingSetup& setup;
    const SizeSource& sizes;
    bool checkBytes;
    std::latch snapshots;  // every thread has its snapshot, or has ended
    std::latch checked;    // every thread has made and checked each of its calls once, or has ended
    std::latch ready;
    std::latch moved;  // every thread has made its minimum of timed calls, or has ended
    std::atomic<bool> go{false};
    std::atomic<bool> stop{false};
    // Guards failure while workers run; MeasureScaling reads it without the lock once they are
    // joined.
    std::mutex mutex;
    std::string failure;  // the first one

    Shared(MoveFunction m, Level l, LevelPlan p, const ScalingSetup& s, int threads)
        : move(m), level(l), plan(p), setup(s), sizes(s.sizes), checkBytes(s.checkBytes),
          snapshots(threads), checked(threads), ready(threads), moved(threads) {}

    void Fail(const std::string& message) {
        {
            const std::lock_guard lock(mutex);
            if (failure.empty()) failure = message;
        }
        // stop goes up before go, so a thread released by this go already finds stop set and runs
        // no timed batch.
        stop = true;
        go = true;
        go.notify_all();
    }
};

struct Moved {
    int64_t calls = 0;
    int64_t bytes = 0;
};

// Fixed blocks: a source and a destination buffer, the offset walking through both.
class FixedBatches {
  public:
    explicit FixedBatches(const Shared& shared)
        : shared_(shared),
          source_(shared.plan.bufferBytes, kWhere, 0x3C),
          dest_(shared.plan.bufferBytes, kWhere, 0),
          batch_{shared.move, source_.data(), dest_.data(), static_cast<int64_t>(shared.plan.block),
                 static_cast<int64_t>(shared.plan.bufferBytes), 0, 1} {
        const auto count = static_cast<int32_t>(batch_.count);
        for (size_t offset = 0; offset < shared.plan.bufferBytes; offset += shared.plan.block)
            calls_.push_back({source_.data() + offset, dest_.data() + offset, count});
        Check(0);
    }

    // Every offset once, guarded; the bytes moved checked unless the move is a kernel.
    void Check(uint32_t pattern) {
        if (shared_.checkBytes) {
            CheckCalls(shared_.move, {&source_, &dest_}, calls_, {Where(), kWhere, false, pattern, kCallTimeLimit});
            return;
        }
        for (const MoveCall& call : calls_) {
            TrappedGuardedCall(shared_.move, call.source, call.dest, call.count, kCallTimeLimit);
            source_.CheckSlack(kWhere);
            dest_.CheckSlack(kWhere);
        }
    }
    void SetCalls(int64_t calls) { batch_.calls = calls; }

    Moved Run() {
        const int64_t expected = (batch_.offset + batch_.calls * batch_.count) % batch_.wrap;
        uint32_t broken = 0;
        {
            WatchedCall watched(kSpanTimeLimit);
            RunTrapped([&] { broken = RunScalingBatch(&batch_); });
        }
        if (broken == 0 && batch_.offset != expected) broken = kBrokenR13;
        CheckCallingModes();
        if (broken != 0) throw std::runtime_error(BrokenRegisterMessage(broken));
        source_.CheckSlack(kWhere);
        dest_.CheckSlack(kWhere);
        return {batch_.calls, batch_.calls * batch_.count};
    }

  private:
    std::string Where() const {
        return std::string(kWhere) + " " + std::string(LevelName(shared_.level)) + " at " +
               std::to_string(batch_.count) + " bytes";
    }

    const Shared& shared_;
    SlackedBlock source_;
    SlackedBlock dest_;
    ScalingBatch batch_;
    std::vector<MoveCall> calls_;
};

// Sizes from a mix: the thread's own copy of the level's sequence over its working set,
// in its own buffer, every call of it made and checked once before the timed batches
// walk it round.
class MixBatches {
  public:
    MixBatches(const Shared& shared)
        : move_(shared.move),
          where_(std::string(kWhere) + " " + shared.sizes.mix->name + "/" + std::string(LevelName(shared.level))),
          sequence_(DrawThreadSequence(shared)),
          buffer_(sequence_.bufferBytes, kWhere) {
        Check(0);
        prefix_.reserve(sequence_.calls.size() + 1);
        prefix_.push_back(0);
        for (const workload::SequenceCall& call : sequence_.calls) prefix_.push_back(prefix_.back() + call.count);
        batch_ = {shared.move, buffer_.Base(), sequence_.calls.data(),
                  static_cast<int64_t>(sequence_.calls.size()), 0, 1};
    }
    void Check(uint32_t pattern) { workload::CheckSequence(move_, buffer_, sequence_, kCallTimeLimit, where_, pattern); }
    void SetCalls(int64_t calls) { batch_.calls = calls; }

    Moved Run() {
        const int64_t first = batch_.next;
        const int64_t expected = (first + batch_.calls) % batch_.length;
        uint32_t broken = 0;
        {
            WatchedCall watched(kSpanTimeLimit);
            RunTrapped([&] { broken = RunSequenceBatch(&batch_); });
        }
        if (broken == 0 && batch_.next != expected) broken = kBrokenR12;
        CheckCallingModes();
        if (broken != 0) throw std::runtime_error(BrokenRegisterMessage(broken, where_));
        buffer_.CheckSlack(where_);
        return {batch_.calls, BytesOf(first, batch_.calls)};
    }

  private:
    static workload::CallSequence DrawThreadSequence(const Shared& shared) {
        const workload::WorkloadLimits limits;
        const auto workingSet = MixWorkingSetBytes(shared.plan);
        return workload::DrawSequence(
            *shared.sizes.mix, workingSet,
            workload::SequenceLength(workingSet, limits.shortestSequence, limits.longestSequence),
            ScalingSequenceSeed(shared.sizes, shared.level));
    }
    // The counts of calls calls from first on, round the sequence.
    int64_t BytesOf(int64_t first, int64_t calls) const {
        const auto length = static_cast<int64_t>(sequence_.calls.size());
        int64_t bytes = calls / length * sequence_.bytes;
        const int64_t end = first + calls % length;
        bytes += end <= length ? prefix_[end] - prefix_[first]
                               : prefix_[length] - prefix_[first] + prefix_[end - length];
        return bytes;
    }

    MoveFunction move_;
    std::string where_;
    workload::CallSequence sequence_;
    workload::SequenceBuffer buffer_;
    std::vector<int64_t> prefix_;  // the counts of the calls before each, added up
    SequenceBatch batch_{};
};

template <class Batches>
void Work(Shared& shared, int processor, ThreadFigures& figures) {
    InitProcessFpu();
    figures.processor = processor;
    const ScalingClock& clock = shared.setup.clock;
    bool snapshot = false;
    bool firstChecked = false;
    bool arrived = false;
    bool movedEnough = false;
    try {
        RestrictThreadTo({processor});
        // The whole state once the thread stops: a batch lasts about 50 us, a snapshot about
        // as long. Each batch's trap scope checks the mask and the flags.
        ProcessState state;
        // No thread calls the move before all have their snapshots: a handler or a limit is
        // the whole process's, and a snapshot taken after a sibling's move changed it would
        // put the change back when that thread restores.
        shared.snapshots.count_down();
        snapshot = true;
        shared.snapshots.wait();
        Batches batches(shared);
        // Nobody times before every thread has checked its calls once: a move that turns
        // wrong after some calls is then met in a timed batch, whichever thread ran first.
        shared.checked.count_down();
        firstChecked = true;
        shared.checked.wait();
        batches.SetCalls(CalibratedBatchCalls([&](int64_t calls) {
            batches.SetCalls(calls);
            const auto before = clock();
            batches.Run();
            return std::chrono::duration_cast<std::chrono::nanoseconds>(clock() - before);
        }));

        shared.ready.count_down();
        arrived = true;
        shared.go.wait(false);
        const auto start = clock();
        Moved moved;
        while (!shared.stop.load(std::memory_order_relaxed)) {
            const Moved batch = batches.Run();
            moved.calls += batch.calls;
            moved.bytes += batch.bytes;
            if (!movedEnough && moved.calls >= shared.setup.minimumCalls) {
                movedEnough = true;
                shared.moved.count_down();
            }
        }
        const double seconds = std::chrono::duration<double>(clock() - start).count();
        // Once more on other bytes, outside the measured time: a move that turned wrong
        // while it was timed.
        batches.Check(1);
        // Last, after every call of this thread: a sibling may already have put a process-wide
        // change back, so a change this thread's calls make after that is seen only here.
        state.Check();
        figures.seconds = seconds;
        figures.calls = moved.calls;
        figures.bytes = moved.bytes;
    } catch (const std::exception& error) {
        shared.Fail(error.what());
    }
    if (!snapshot) shared.snapshots.count_down();
    if (!firstChecked) shared.checked.count_down();
    if (!arrived) shared.ready.count_down();
    if (!movedEnough) shared.moved.count_down();
}

}  // namespace

double ScalingPoint::TotalBytesPerSecond() const {
    return std::accumulate(perThread.begin(), perThread.end(), 0.0,
                           [](double sum, const ThreadFigures& t) { return sum + t.BytesPerSecond(); });
}

double ScalingPoint::MeanBytesPerSecondPerThread() const {
    return perThread.empty() ? 0 : TotalBytesPerSecond() / static_cast<double>(perThread.size());
}

// Rates of 10, 10 and 20 give 0.25 here and 0.5 in FastestShare.
double ScalingPoint::SlowestShare() const {
    const double total = TotalBytesPerSecond();
    if (perThread.empty() || total <= 0) return 0;
    return std::ranges::min(perThread, {}, &ThreadFigures::BytesPerSecond).BytesPerSecond() / total;
}

double ScalingPoint::FastestShare() const {
    const double total = TotalBytesPerSecond();
    if (perThread.empty() || total <= 0) return 0;
    return std::ranges::max(perThread, {}, &ThreadFigures::BytesPerSecond).BytesPerSecond() / total;
}

int64_t ScalingPoint::Calls() const {
    int64_t calls = 0;
    for (const ThreadFigures& t : perThread) calls += t.calls;
    return calls;
}

int64_t CalibratedBatchCalls(const std::function<std::chrono::nanoseconds(int64_t calls)>& run) {
    for (int64_t calls = 1;; calls *= 2) {
        const std::chrono::nanoseconds took = run(calls);
        if (took >= kCalibrationSpan || calls >= kMaxCallsPerBatch) {
            const double perCall = std::chrono::duration<double>(took).count() / static_cast<double>(calls);
            return std::clamp<int64_t>(
                static_cast<int64_t>(std::chrono::duration<double>(kBatchTarget).count() / std::max(perCall, 1e-12)),
                1, kMaxCallsPerBatch);
        }
    }
}

uint64_t ScalingSequenceSeed(const SizeSource& sizes, Level level) {
    return workload::SequenceSeed(sizes.seed, sizes.mix ? sizes.mix->name : std::string(),
                                  "Scaling/" + std::string(LevelName(level)));
}

// Looks only at the processors the threads will take, from the front of the list. Three of them in
// domains 0, 0 and 1 give 2; an empty list gives 1.
int ThreadsPerBusiestDomain(const std::vector<int>& processors, int threads) {
    const std::vector<int> used(processors.begin(),
                                processors.begin() + std::min<size_t>(processors.size(), threads));
    std::map<int, int> perDomain;
    for (const ProcessorPlace& place : ReadPlaces(used)) ++perDomain[place.cacheDomain];
    int busiest = 1;
    for (const auto& [domain, count] : perDomain) busiest = std::max(busiest, count);
    return busiest;
}

ScalingPoint MeasureScaling(MoveFunction move, Level level, int threads, const ScalingSetup& setup) {
    threads = std::clamp(threads, 1, std::max(1, static_cast<int>(setup.processors.size())));
    ScalingPoint point;
    point.level = level;
    point.threads = threads;
    point.plan = PlanLevel(level, threads, ThreadsPerBusiestDomain(setup.processors, threads), setup.caches);
    point.perThread.resize(static_cast<size_t>(threads));

    if (setup.sizes.mix) point.mixBufferBytes = MixBufferBytes(point.plan, *setup.sizes.mix);

    Shared shared(move, level, point.plan, setup, threads);
    {
        std::vector<std::jthread> workers;
        workers.reserve(static_cast<size_t>(threads));
        const auto work = setup.sizes.mix ? Work<MixBatches> : Work<FixedBatches>;
        for (int i = 0; i < threads; ++i)
            workers.emplace_back(work, std::ref(shared),
                                 setup.processors.empty() ? 0 : setup.processors[static_cast<size_t>(i)],
                                 std::ref(point.perThread[static_cast<size_t>(i)]));
        shared.ready.wait();
        shared.go = true;
        shared.go.notify_all();
        const auto end = setup.clock() + setup.duration;
        for (auto now = setup.clock(); !shared.stop.load() && now < end; now = setup.clock())
            std::this_thread::sleep_for(std::min<Clock::duration>(end - now, std::chrono::milliseconds(10)));
        shared.moved.wait();
        shared.stop = true;
    }
    if (!shared.failure.empty()) {
        point.failed = true;
        point.message = shared.failure;
    }
    return point;
}

}  // namespace ostrel::scaling
