/*
 * Runs one move on several pinned threads at once and collects what each of them moved.
 * MeasureScaling plans the buffers, starts a Work thread per processor, waits on a latch until all
 * have warmed up, then raises go and, after the set time, stop. Work repeats TimedBatch between
 * the two flags and writes its own ThreadFigures. The first exception in a worker is kept in
 * Shared and ends the run for all threads.
 */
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

#include "app/guarded_move.h"
#include "app/slacked_block.h"
#include "platform/fault_trap.h"
#include "platform/processors.h"
#include "platform/watchdog.h"
#include "platform/x87.h"
#include "scaling/scaling_loop.h"
#include "scaling/topology.h"

namespace ostrel::scaling {

namespace {

using Clock = std::chrono::steady_clock;

// A batch long enough that checking the stop flag and the duties after it costs
// nothing measurable, short enough that all threads stop within a few tens of µs.
constexpr auto kBatchTarget = std::chrono::microseconds(50);
constexpr int64_t kMaxCallsPerBatch = 1 << 20;
constexpr const char* kWhere = "Scaling";

// A lost stack pointer is reported alone, whatever other bits are set. Otherwise the registers are
// listed: bits 1 and 4 give "(RBX, R12)".
std::string BrokenRegisterMessage(uint32_t broken) {
    if (broken & kBrokenRsp) return "Stack pointer not preserved in " + std::string(kWhere);
    static const std::pair<uint32_t, const char*> names[] = {
        {kBrokenRbx, "RBX"}, {kBrokenRbp, "RBP"}, {kBrokenR12, "R12"},
        {kBrokenR13, "R13"}, {kBrokenR14, "R14"}, {kBrokenR15, "R15"}};
    std::string list;
    for (const auto& [bit, name] : names)
        if (broken & bit) list += (list.empty() ? "" : ", ") + std::string(name);
    return "Register not preserved in " + std::string(kWhere) + " (" + list + ")";
}

// What the threads of one point share.
struct Shared {
    MoveFunction move;
    LevelPlan plan;
    std::latch ready;
    std::atomic<bool> go{false};
    std::atomic<bool> stop{false};
    // Guards failure while workers run; MeasureScaling reads it without the lock once they are
    // joined.
    std::mutex mutex;
    std::string failure;  // the first one

    Shared(MoveFunction m, LevelPlan p, int threads) : move(m), plan(p), ready(threads) {}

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

// One batch, trapped and watched; raises what the candidate broke.
void TimedBatch(ScalingBatch& batch, SlackedBlock& source, SlackedBlock& dest) {
    // Worked out beforehand because the batch overwrites offset. Five calls of 4096 from offset 0
    // with wrap 8192 end at 20480 % 8192 = 4096.
    const int64_t expected = (batch.offset + batch.calls * batch.count) % batch.wrap;
    uint32_t broken = 0;
    {
        WatchedCall watched(kSpanTimeLimit);
        RunTrapped([&] { broken = RunScalingBatch(&batch); });
    }
    // A wrong final offset with no register flagged is charged to R13.
    if (broken == 0 && batch.offset != expected) broken = kBrokenR13;
    CheckCallingModes();
    if (broken != 0) throw std::runtime_error(BrokenRegisterMessage(broken));
    source.CheckSlack(kWhere);
    dest.CheckSlack(kWhere);
}

void Work(Shared& shared, int processor, ThreadFigures& figures) {
    InitProcessFpu();
    figures.processor = processor;
    bool arrived = false;
    try {
        // Pinned before the buffers are made, so their set-up already runs on the processor that
        // will use them.
        RestrictThreadTo({processor});
        const LevelPlan& plan = shared.plan;
        SlackedBlock source(plan.bufferBytes, kWhere, 0x3C);
        SlackedBlock dest(plan.bufferBytes, kWhere, 0);
        const auto count = static_cast<int32_t>(plan.block);
        // The timed loop uses these same offsets. bufferBytes is a multiple of block, so the last
        // move ends exactly at the buffer's end.
        for (size_t offset = 0; offset < plan.bufferBytes; offset += plan.block) {
            TrappedGuardedCall(shared.move, source.data() + offset, dest.data() + offset, count,
                               kCallTimeLimit);
            source.CheckSlack(kWhere);
            dest.CheckSlack(kWhere);
        }
        ScalingBatch batch{shared.move, source.data(), dest.data(), count,
                           static_cast<int64_t>(plan.bufferBytes), 0, 1};
        // How many calls make a batch of about the target time.
        const auto before = Clock::now();
        TimedBatch(batch, source, dest);
        const double perCall = std::chrono::duration<double>(Clock::now() - before).count();
        // A first call of 0.5 µs gives 100 calls a batch; one of 200 µs would give 0 and is raised
        // to 1, as a batch needs at least one call. The 1 ns floor keeps the division finite when
        // the clock shows no time passed.
        batch.calls = std::clamp<int64_t>(
            static_cast<int64_t>(std::chrono::duration<double>(kBatchTarget).count() / std::max(perCall, 1e-9)),
            1, kMaxCallsPerBatch);

        // Counted down only after warm-up and calibration, so neither falls into another thread's
        // timed span.
        shared.ready.count_down();
        arrived = true;
        shared.go.wait(false);
        const auto start = Clock::now();
        int64_t calls = 0;
        while (!shared.stop.load(std::memory_order_relaxed)) {
            TimedBatch(batch, source, dest);
            calls += batch.calls;
        }
        // The batch under way when stop goes up is still finished and counted, so each thread
        // divides by its own time. An exception skips both figures and leaves them 0.
        figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        figures.bytes = calls * count;
    } catch (const std::exception& error) {
        shared.Fail(error.what());
    }
    // A thread that failed during warm-up must still be counted, or MeasureScaling would wait on
    // the latch forever; arrived prevents a second count.
    if (!arrived) shared.ready.count_down();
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
    // Work records bytes as calls times block, so the division leaves no remainder.
    for (const ThreadFigures& t : perThread) calls += plan.block ? t.bytes / static_cast<int64_t>(plan.block) : 0;
    return calls;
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
    // Asking for 16 threads with 8 processors measures 8, and point.threads records the 8. Without
    // processors, one thread runs on processor 0.
    threads = std::clamp(threads, 1, std::max(1, static_cast<int>(setup.processors.size())));
    ScalingPoint point;
    point.level = level;
    point.threads = threads;
    point.plan = PlanLevel(level, threads, ThreadsPerBusiestDomain(setup.processors, threads), setup.caches);
    // Sized before the threads start, as each holds a reference to its element and a later resize
    // could move them.
    point.perThread.resize(static_cast<size_t>(threads));

    // Declared outside the block below, so it outlives the workers that refer to it.
    Shared shared(move, point.plan, threads);
    {
        std::vector<std::jthread> workers;
        workers.reserve(static_cast<size_t>(threads));
        for (int i = 0; i < threads; ++i)
            workers.emplace_back(Work, std::ref(shared),
                                 setup.processors.empty() ? 0 : setup.processors[static_cast<size_t>(i)],
                                 std::ref(point.perThread[static_cast<size_t>(i)]));
        shared.ready.wait();
        shared.go = true;
        shared.go.notify_all();
        const auto end = Clock::now() + setup.duration;
        // Sleeps at most 10 ms at a time, so that a failure ends the wait early.
        while (!shared.stop.load() && Clock::now() < end)
            std::this_thread::sleep_for(std::min<Clock::duration>(end - Clock::now(), std::chrono::milliseconds(10)));
        // Must come before the block closes: the jthread destructors join there, and the workers
        // loop until they see stop.
        shared.stop = true;
    }
    if (!shared.failure.empty()) {
        point.failed = true;
        point.message = shared.failure;
    }
    return point;
}

}  // namespace ostrel::scaling
