// SPDX-License-Identifier: Apache-2.0
// The cost of the guard, of a trap scope around a candidate call, and of the
// watchdog's stamps around the scope (the battery's call as a whole).
#include <benchmark/benchmark.h>

#include "perf/usage.h"

#include "app/guarded_move.h"
#include "app/startup.h"
#include "platform/fault_trap.h"
#include "platform/watchdog.h"

namespace {

// Shared by the three benchmarks that move bytes. The counts registered at the end of the file, 0
// and 16, fit well inside 64 bytes; a larger Arg must not exceed that size. The alignment keeps a
// 16-byte move from straddling a 64-byte boundary.
alignas(64) unsigned char source[64];
alignas(64) unsigned char dest[64];

void Direct(benchmark::State& state) {
    const auto count = static_cast<int32_t>(state.range(0));
    // A volatile pointer is read again in every iteration, so the compiler cannot inline the
    // routine or drop the call. Guarded and BatteryCall load it the same way, which leaves the
    // wrapper as the difference between the figures.
    MoveFunction volatile routine = Move_QX_IA32_1;
    for (auto _ : state) {
        routine(source, dest, count);
        benchmark::ClobberMemory();
    }
}

void Guarded(benchmark::State& state) {
    const auto count = static_cast<int32_t>(state.range(0));
    MoveFunction volatile routine = Move_QX_IA32_1;
    for (auto _ : state) {
        ostrel::GuardedCall(routine, source, dest, count);
        benchmark::ClobberMemory();
    }
}

void TrapScope(benchmark::State& state) {
    for (auto _ : state) {
        // The body is only a compiler barrier, so the time is that of entering and leaving the
        // scope.
        ostrel::RunTrapped([] { benchmark::ClobberMemory(); });
    }
}

void WatchedTrapScope(benchmark::State& state) {
    for (auto _ : state) {
        // Built and destroyed within each iteration, so both ends of the watch are timed;
        // subtracting TrapScope's figure leaves their cost.
        const ostrel::WatchedCall watch(ostrel::kCallTimeLimit);
        ostrel::RunTrapped([] { benchmark::ClobberMemory(); });
    }
}

void BatteryCall(benchmark::State& state) {
    const auto count = static_cast<int32_t>(state.range(0));
    MoveFunction volatile routine = Move_QX_IA32_1;
    for (auto _ : state) {
        ostrel::TrappedGuardedCall(routine, source, dest, count, ostrel::kCallTimeLimit);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(Direct)->Arg(0)->Arg(16);
BENCHMARK(Guarded)->Arg(0)->Arg(16);
BENCHMARK(TrapScope);
BENCHMARK(WatchedTrapScope);
BENCHMARK(BatteryCall)->Arg(0)->Arg(16);

}  // namespace

int main(int argc, char** argv) {
    // Google Benchmark prints its flags below this and exits.
    if (ostrel::perf::AsksForHelp(argc, argv))
        std::printf("usage: guard_perf [Google Benchmark options]: a guarded call against a direct call,\n"
                "the cost of a trap scope and of the watchdog's stamps\n\n");
    ostrel::StartProgram();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
