// SPDX-License-Identifier: Apache-2.0
// The scaling measurement against an independent one: for glibc's memmove and the two
// kernels at every level and thread count, MeasureScaling beside a plain harness of
// its own (threads pinned to the same processors, the same buffer and block sizes, a
// latch to start, a flag to stop, the clock read only every few milliseconds of calls),
// interleaved, the median of the rounds, the load beside each figure.
//
//   scaling_check [ROUNDS] [MILLISECONDS]
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/startup.h"
#include "perf/interleaved.h"
#include "platform/processors.h"
#include "scaling/reference_kernels.h"
#include "scaling/scaling_run.h"
#include "scaling/topology.h"

using namespace ostrel;
using namespace ostrel::scaling;

namespace {

using Clock = std::chrono::steady_clock;

struct AlignedFree {
    void operator()(uint8_t* p) const { std::free(p); }
};

// GB/s of all threads: each thread's bytes over its own time, added up.
double Independent(MoveFunction move, const LevelPlan& plan, const std::vector<int>& processors, int threads,
                   std::chrono::milliseconds duration) {
    std::latch ready(threads);
    std::atomic<bool> go{false}, stop{false};
    std::vector<double> rates(static_cast<size_t>(threads));
    // Calls between two reads of the clock: about 64 MiB of moving.
    const size_t callsPerCheck = std::max<size_t>(1, (size_t{64} << 20) / plan.block);
    {
        std::vector<std::jthread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&, t] {
                RestrictThreadTo({processors[static_cast<size_t>(t)]});
                std::unique_ptr<uint8_t, AlignedFree> source(static_cast<uint8_t*>(std::aligned_alloc(4096, plan.bufferBytes)));
                std::unique_ptr<uint8_t, AlignedFree> dest(static_cast<uint8_t*>(std::aligned_alloc(4096, plan.bufferBytes)));
                std::memset(source.get(), 0x3C, plan.bufferBytes);
                std::memset(dest.get(), 0, plan.bufferBytes);
                // Both at the start of a page, as the measured blocks share their page offset.
                uint8_t* to = dest.get();
                const auto count = static_cast<int32_t>(plan.block);
                ready.count_down();
                go.wait(false);
                const auto start = Clock::now();
                int64_t bytes = 0;
                size_t offset = 0;
                while (!stop.load(std::memory_order_relaxed)) {
                    for (size_t i = 0; i < callsPerCheck; ++i) {
                        move(source.get() + offset, to + offset, count);
                        offset += plan.block;
                        if (offset >= plan.bufferBytes) offset = 0;
                    }
                    bytes += static_cast<int64_t>(callsPerCheck * plan.block);
                }
                rates[static_cast<size_t>(t)] =
                    static_cast<double>(bytes) / std::chrono::duration<double>(Clock::now() - start).count();
            });
        ready.wait();
        go = true;
        go.notify_all();
        std::this_thread::sleep_for(duration);
        stop = true;
    }
    double total = 0;
    for (const double rate : rates) total += rate;
    return total / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    StartProgram();
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::chrono::milliseconds duration(argc > 2 ? std::max(50, std::atoi(argv[2])) : 500);
    ScalingSetup setup;
    setup.processors = SpreadOrder(ReadPlaces(AllowedProcessors()));
    setup.caches = HostCacheSizes();
    setup.duration = duration;
    std::vector<int> threadCounts;
    const int all = static_cast<int>(setup.processors.size());
    for (int n = 1; n < all; n *= 2) threadCounts.push_back(n);
    threadCounts.push_back(all);
    const std::pair<const char*, MoveFunction> moves[] = {
        {"memmove", [](const void* s, void* d, int32_t n) { std::memmove(d, s, static_cast<size_t>(n)); }},
        {"read-only", ReadOnlyKernel},
        {"write-only", WriteOnlyKernel}};

    std::printf("GB/s: ostrel's scaling figure, the independent one, their ratio (median of %d rounds, "
                "interleaved, %lld ms each); load at the start of the figure\n",
                rounds, static_cast<long long>(duration.count()));
    std::printf("%-11s %5s %7s %9s %9s %7s %6s\n", "move", "level", "threads", "ostrel", "harness", "ratio", "load");
    for (const Level level : kLevels)
        for (const auto& [name, move] : moves)
            for (const int threads : threadCounts) {
                const LevelPlan plan = PlanLevel(level, threads, ThreadsPerBusiestDomain(setup.processors, threads),
                                                 setup.caches);
                const double load = LoadAverage();
                std::vector<double> ours, theirs, ratios;
                bool failed = false;
                for (int round = 1; round <= rounds; ++round) {
                    const auto [a, b] = MeasureAlternating(
                        round,
                        [&] {
                            const ScalingPoint point = MeasureScaling(move, level, threads, setup);
                            failed = failed || point.failed;
                            return point.TotalBytesPerSecond() / 1e9;
                        },
                        [&] { return Independent(move, plan, setup.processors, threads, duration); });
                    ours.push_back(a);
                    theirs.push_back(b);
                    ratios.push_back(b > 0 ? a / b : 0);
                }
                std::printf("%-11s %5s %7d %9.1f %9.1f %7.2f %6.1f%s\n", name, std::string(LevelName(level)).c_str(),
                            threads, Median(ours), Median(theirs), Median(ratios), load, failed ? " failed" : "");
                std::fflush(stdout);
            }
    return 0;
}
