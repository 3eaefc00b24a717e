// SPDX-License-Identifier: Apache-2.0
#include "benchmark/measurement.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "benchmark/constants.h"
#include "benchmark/text_forms.h"

namespace ostrel {

// Supplies the arithmetic around a timed span: where an aligned start lies, which size comes next,
// how many repetitions it gets, and what the ticks mean as throughput. A sweep looks up its
// offsets once, then for each size goes from NoOfRuns through MeasuredThroughput and
// ThroughputStatistics::Add to NextSize. FlushWalk stands apart and writes through a buffer to
// displace cached data.
int AlignedOffset(const void* buffer, int digit) {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    int offset = 0;
    while (HexDigitValue(AddressText(bytes + offset).back()) != digit) ++offset;
    return offset;
}

int Aligned64Offset(const void* buffer) {
    int offset = AlignedOffset(buffer, 0);
    const std::string address = AddressText(static_cast<const uint8_t*>(buffer) + offset);
    // These two bits count 16-byte steps past a 64-byte boundary. An address ending in 50 gives 5
    // & 3 = 1, so 48 is added and it ends in 80.
    const int r = HexDigitValue(address[address.size() - 2]) & 3;
    if (r != 0) offset += (4 - r) * 16;
    return offset;
}

int64_t NextSize(int64_t size, double factor) {
    // From 2 with factor 1.35 the sizes run 2, 3, 4, 5, 7. A factor too small to survive the
    // rounding would leave a sweep stuck at one size.
    return NearestSize(static_cast<long double>(size) * factor);
}

int64_t NearestSize(long double size) {
    return std::llrint(size);
}

uint32_t NoOfRuns(int64_t numerator, int64_t arraySize) {
    // 40,000,000 / 3 gives 13,333,333. A numerator of at most half the size gives 0 runs.
    return static_cast<uint32_t>(std::llrint(static_cast<long double>(numerator) / arraySize));
}

void CheckArraySize(int64_t arraySize, int64_t bufferLength) {
    if (arraySize > bufferLength) throw std::runtime_error("ArraySize to big");
}

long double RunTime(int64_t ticks, int64_t frequency) {
    return static_cast<long double>(ticks) / frequency;
}

Throughput MeasuredThroughput(int64_t ticks, int64_t frequency, int64_t noOfBytes) {
    Throughput result;
    result.runTime = RunTime(ticks, frequency);
    result.noOfBytes = noOfBytes;
    // A zero run time skips the division and leaves both rates at 0.
    if (result.runTime != 0) result.bytesPerSec = std::llrint(noOfBytes / result.runTime);
    result.mBytesPerSec = std::llrint(static_cast<long double>(result.bytesPerSec) / 1024 / 1024);
    return result;
}

void ThroughputStatistics::Add(int64_t mBytesPerSec, int32_t step) {
    total += mBytesPerSec;
    // Recomputed from the total, so rounding does not build up; step must be at least 1.
    average = static_cast<long double>(total) / step;
    if (mBytesPerSec < minimum) minimum = mBytesPerSec;
    if (mBytesPerSec > maximum) maximum = mBytesPerSec;
}

void FlushWalk(uint8_t* flushArray, int32_t cacheSizeBytes) {
    using sub2::kFlushStride;
    using sub2::kFlushValue;
    // The 1-based positions 1, 33, 65, ... below the cache size, and always the first.
    int64_t writes = 1;
    // Rounds up (size - 1) / 32: size 65 gives 2 writes, size 66 gives 3. The 64-bit form keeps
    // the additions from overflowing near the int32_t limit.
    if (cacheSizeBytes > 1) writes = (int64_t{cacheSizeBytes} - 1 + kFlushStride - 1) / kFlushStride;
    // Eight writes a step keep the loop control out of the way of the stores.
    uint8_t* byte = flushArray;
    for (; writes >= 8; writes -= 8, byte += 8 * kFlushStride)
        for (int k = 0; k < 8; ++k) byte[k * kFlushStride] = kFlushValue;
    for (; writes > 0; --writes, byte += kFlushStride) *byte = kFlushValue;
}

}  // namespace ostrel
