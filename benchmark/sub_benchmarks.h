// SPDX-License-Identifier: Apache-2.0
#pragma once
// The five sub-benchmarks of the selected candidate (CurrentMoveFunction). Each one
// shows its progress through the view and returns its throughput in MB/s; a counter
// failure, an oversized block or a failure inside the candidate raises.
#include <cstdint>

#include "app/main_view.h"
#include "benchmark/bench_tools.h"

namespace ostrel {

// "WithoutCacheFlushes": 49 sizes, 25 source/destination misalignments each.
long double SubBenchmark1(MainView& view, const BenchTools& tools = {});
// "WithCacheFlushes": 40 sizes, a flush walk over cacheSizeBytes before every move.
long double SubBenchmark2(MainView& view, int32_t cacheSizeBytes, const BenchTools& tools = {});
// "WithCacheCompetition": 47 sizes against a competing move of the rest of 2,000,000 bytes.
long double SubBenchmark3(MainView& view, const BenchTools& tools = {});
// "TinyMovesWithoutCacheFlushes": 141 steps of 1 to 32 bytes at 64 start positions.
long double SubBenchmark4(MainView& view, const BenchTools& tools = {});
// Overlapping moves inside one 1,000-byte buffer, timed as one span. A run time of 0
// raises "Floating point division by zero".
long double SubBenchmark5(MainView& view, const BenchTools& tools = {});

}  // namespace ostrel
