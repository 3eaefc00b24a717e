// SPDX-License-Identifier: Apache-2.0
#pragma once
// The measurement core the sub-benchmarks share: alignment search, size steps,
// repetitions, throughput arithmetic and the flush walk. Extended arithmetic is
// long double: 64-bit significand, round to nearest, ties to even.
#include <cstdint>

#include "benchmark/constants.h"

namespace ostrel {

// The smallest offset j at which the address text of buffer + j ends in a digit
// whose HexDigitValue is digit (0 <= j <= 15).
int AlignedOffset(const void* buffer, int digit);
// The smallest offset (0 to 63) at which buffer + offset is a multiple of 64, found on the
// address text: the 16-byte search, then the two low bits of the second-last digit.
int Aligned64Offset(const void* buffer);

// The nearest integer to size x factor, formed in extended precision.
int64_t NextSize(int64_t size, double factor);
// The nearest integer to a size that grows in extended steps (sub-benchmark 4).
int64_t NearestSize(long double size);

// The nearest integer to numerator / arraySize.
uint32_t NoOfRuns(int64_t numerator, int64_t arraySize);

// Raises "ArraySize to big" when arraySize exceeds the buffer length.
void CheckArraySize(int64_t arraySize, int64_t bufferLength);

long double RunTime(int64_t ticks, int64_t frequency);

struct Throughput {
    long double runTime = 0;  // seconds
    int64_t noOfBytes = 0;
    int64_t bytesPerSec = 0;  // 0 when the run time is exactly 0
    int64_t mBytesPerSec = 0;
};

Throughput MeasuredThroughput(int64_t ticks, int64_t frequency, int64_t noOfBytes);

// The per-size figures of one sub-benchmark so far.
struct ThroughputStatistics {
    int64_t total = 0;
    int64_t minimum = kStartMinimum;
    int64_t maximum = 0;
    long double average = 0;

    // step counts the sizes done, this one included.
    void Add(int64_t mBytesPerSec, int32_t step);
};

// Writes the flush value at every 32nd byte of flushArray, from byte 0 while the
// 1-based position stays below cacheSizeBytes; at least one write. flushArray must
// be at least cacheSizeBytes (and 1) long.
void FlushWalk(uint8_t* flushArray, int32_t cacheSizeBytes);

}  // namespace ostrel
