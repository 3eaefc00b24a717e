// SPDX-License-Identifier: Apache-2.0
// A real Google Benchmark program: the test reads the context it writes.
#include <benchmark/benchmark.h>

namespace {

void NothingAtAll(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(NothingAtAll)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
