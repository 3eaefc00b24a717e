// SPDX-License-Identifier: Apache-2.0
// MB/s of every candidate at a few counts, forward (separate buffers) and
// backward (destination inside the source range). A byte loop that runs at many
// bytes per cycle here has been vectorised by the compiler.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/registry.h"
#include "app/startup.h"
#include "perf/usage.h"

namespace {

constexpr int64_t kCounts[] = {8, 64, 512, 4096, 65'536, 1 << 20};
constexpr size_t kBufferSize = (2 << 20) + 4096;

unsigned char* Buffer() {
    static unsigned char* buffer = [] {
        auto* memory = static_cast<unsigned char*>(std::aligned_alloc(4096, 2 * kBufferSize));
        std::memset(memory, 0x5A, 2 * kBufferSize);
        return memory;
    }();
    return buffer;
}

void Forward(benchmark::State& state, MoveFunction routine) {
    const auto count = static_cast<int32_t>(state.range(0));
    unsigned char* source = Buffer();
    unsigned char* dest = Buffer() + kBufferSize;
    for (auto _ : state) {
        routine(source, dest, count);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * count);
}

void Backward(benchmark::State& state, MoveFunction routine) {
    const auto count = static_cast<int32_t>(state.range(0));
    unsigned char* source = Buffer();
    unsigned char* dest = Buffer() + count / 2 + 1;
    for (auto _ : state) {
        routine(source, dest, count);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * count);
}

}  // namespace

int main(int argc, char** argv) {
    // Google Benchmark prints its flags below this and exits.
    if (ostrel::perf::AsksForHelp(argc, argv))
        std::printf("usage: move_throughput [Google Benchmark options]: every candidate's throughput at\n"
                "8 B to 1 MiB, forward and backward, as bytes_per_second\n\n");
    ostrel::StartProgram();
    for (const ostrel::Candidate& candidate : ostrel::Candidates()) {
        const std::string name(candidate.name);
        for (int64_t count : kCounts) {
            benchmark::RegisterBenchmark((name + "/forward").c_str(), Forward, candidate.routine)->Arg(count);
            benchmark::RegisterBenchmark((name + "/backward").c_str(), Backward, candidate.routine)->Arg(count);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
