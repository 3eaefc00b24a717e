// SPDX-License-Identifier: Apache-2.0
#pragma once
// Every fixed value of the five sub-benchmarks and the score, in one place.
#include <array>
#include <cstdint>

#include "benchmark/loop_constants.h"

namespace ostrel {

// How long the sub-benchmarks run. The defaults are the real values; tests run
// shortened copies, so that nothing else about a sub-benchmark changes with them.
struct Repetitions {
    int64_t subBenchmark1RunsNumerator = 40'000'000;  // NoOfRuns = this / ArraySize
    int64_t subBenchmark2RunsNumerator = 10'000'000;
    uint32_t subBenchmark3Runs = 100;  // the same for every size
    int64_t subBenchmark4RunsNumerator = 10'000;
};

// Source and destination offsets past an aligned start, interleaved in sub-benchmarks 1 and 4.
inline constexpr std::array<int, 5> kMisalignments = {OSTREL_MISALIGNMENTS};
inline constexpr int64_t kStartMinimum = 99'999'999;  // NoOfMBytesPerSecMin before the first size

namespace sub1 {
inline constexpr int64_t kFirstSize = 2;
inline constexpr double kSizeFactor = 1.35;
inline constexpr int64_t kSizeLimit = 3'999'999;  // sizes are measured while below it
inline constexpr int64_t kBufferLength = 4'000'032;
inline constexpr int kAlignedDigit = 0;
inline constexpr int kProgressMaximum = 47;
inline constexpr double kBottomAxisMaximum = 3'999'999;
}  // namespace sub1

namespace sub2 {
inline constexpr int64_t kFirstSize = 128;
inline constexpr double kSizeFactor = 1.3;
inline constexpr int64_t kSizeLimit = 3'999'999;
inline constexpr int64_t kBufferLength = 4'000'032;
inline constexpr int64_t kFilledLength = 4'000'000;  // the last 32 bytes stay as allocated
inline constexpr int32_t kFlushArrayLength = 2'097'152;
inline constexpr int32_t kFlushStride = 32;
inline constexpr uint8_t kFlushValue = 6;
inline constexpr int kAlignedDigit = 4;
inline constexpr int kProgressMaximum = 37;
inline constexpr double kBottomAxisMaximum = 4'000'000;
}  // namespace sub2

namespace sub3 {
inline constexpr int64_t kFirstSize = 2;
inline constexpr double kSizeFactor = 1.35;
inline constexpr int64_t kSizeLimit = 2'000'000;
inline constexpr int64_t kBufferLength = 2'000'000;  // each of the four buffers
// the measured and the competing move together
inline constexpr int64_t kBytesPerRun = OSTREL_SUB3_BYTES_PER_RUN;
inline constexpr int kProgressMaximum = 47;
}  // namespace sub3

namespace sub4 {
inline constexpr long double kFirstSize = 1;
inline constexpr double kSizeFactor = 1.025;
inline constexpr int64_t kSizeLimit = 33;
inline constexpr int64_t kBufferLength = 201;
inline constexpr int kStartPositions = OSTREL_SUB4_START_POSITIONS;
inline constexpr int64_t kMovesPerRun = kStartPositions * 25;  // 1,600
inline constexpr int kProgressMaximum = 131;
inline constexpr double kSpeedButtonAxisMaximum = 55;
}  // namespace sub4

namespace sub5 {
inline constexpr int kBufferLength = 1'000;
inline constexpr int kLargestShift = kBufferLength / 2;
// 125,000,000 bytes in 250,000 calls, in MB.
inline constexpr int64_t kMovedBytes = 125'000'000;
inline constexpr int64_t kCalls = 250'000;
inline constexpr long double kMovedMegabytes = 119.20928955078125L;
}  // namespace sub5

// Weights of the five results in the score (IEEE doubles; products in extended precision).
inline constexpr std::array<double, 5> kWeights = {0.35, 1.6, 0.83, 3.08, 0.1215};

inline constexpr uint32_t kBenchThreeTimesPauseMilliseconds = 1'000;

}  // namespace ostrel
