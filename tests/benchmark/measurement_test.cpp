// SPDX-License-Identifier: Apache-2.0
#include "benchmark/measurement.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "benchmark/constants.h"
#include "benchmark/text_forms.h"
#include "tests/benchmark/size_lists.h"
#include "tests/support/case_names.h"

namespace ostrel {
namespace {

// Pins the arithmetic under the benchmarks with worked values: address digits and alignment
// offsets, the growth of block sizes, run counts, throughput, statistics and the cache flush walk.
// Much of it rounds extended-precision values to the nearest integer with ties to even, so the
// tables favour values at or close to a half. No candidate is run and no time is measured here.
TEST(HexDigitValue, DigitsAndUpperCaseLettersOnly) {
    // The rejected characters include the direct neighbours of the valid ranges: '/' and ':'
    // around the digits, '@' and 'G' around the letters. Lower case is rejected too, and 99999
    // stands for every rejected character.
    const std::pair<char, int> cases[] = {{'0', 0},     {'9', 9},     {'A', 10},    {'F', 15},
                                          {'a', 99999}, {'f', 99999}, {'G', 99999}, {'/', 99999},
                                          {':', 99999}, {'@', 99999}, {' ', 99999}, {'\0', 99999}};
    for (const auto& [digit, value] : cases) EXPECT_EQ(HexDigitValue(digit), value) << digit;
}

TEST(AddressText, SixteenUpperCaseDigits) {
    EXPECT_EQ(AddressText(uintptr_t{0xABCDEF}), "0000000000ABCDEF");
    EXPECT_EQ(AddressText(UINTPTR_MAX), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(AddressText(nullptr), "0000000000000000");
}

// A 64-byte aligned block, so that every start residue can be tried.
struct AlignedBlock {
    // Memory from aligned_alloc has to be released with free, hence the deleter. The size is a
    // multiple of the alignment and leaves room for the largest start plus offset, 63 + 63.
    std::unique_ptr<uint8_t, decltype(&std::free)> memory{
        static_cast<uint8_t*>(std::aligned_alloc(64, 256)), &std::free};
    uint8_t* at(int offset) const { return memory.get() + offset; }
};

TEST(AlignmentSearch, FindsTheFirstAddressEndingInTheDigit) {
    AlignedBlock block;
    for (int start = 0; start < 16; ++start)
        for (int digit = 0; digit < 16; ++digit) {
            const int offset = AlignedOffset(block.at(start), digit);
            // The block is 64-byte aligned, so start is also the last digit of the address. From
            // start 5 to digit 3 the offset is (3 - 5 + 16) % 16 = 14, and 5 + 14 = 19 ends in 3.
            EXPECT_EQ(offset, (digit - start + 16) % 16) << start << " " << digit;
            EXPECT_EQ(HexDigitValue(AddressText(block.at(start + offset)).back()), digit);
        }
}

TEST(AlignmentSearch, SixtyFourByteAlignmentFromEveryStart) {
    AlignedBlock block;
    for (int start = 0; start < 64; ++start) {
        const int offset = Aligned64Offset(block.at(start));
        // Start 1 needs 63 more bytes; the remainder turns the 64 for start 0 into 0.
        EXPECT_EQ(offset, (64 - start) % 64) << start;
        const std::string address = AddressText(block.at(start + offset));
        // Multiples of 64 are multiples of hexadecimal 40, so only these four endings are
        // possible.
        EXPECT_TRUE(address.ends_with("00") || address.ends_with("40") || address.ends_with("80") ||
                    address.ends_with("C0"))
            << address;
    }
}

std::vector<int64_t> Sizes(int64_t first, double factor, int64_t limit) {
    std::vector<int64_t> sizes;
    // The limit itself is excluded. The factor has to move each size on after rounding; 1 x 1.35
    // would round back to 1 and the loop would never end.
    for (int64_t size = first; size < limit; size = NextSize(size, factor)) sizes.push_back(size);
    return sizes;
}

TEST(SizeSteps, SubBenchmark1TakesTheExtendedProduct) {
    const auto sizes = Sizes(sub1::kFirstSize, sub1::kSizeFactor, sub1::kSizeLimit);
    EXPECT_EQ(sizes, test::kSubBenchmark1Sizes);
    ASSERT_EQ(sizes.size(), 49u);
    // The double nearest to 1.35 is slightly larger than 1.35. Extended precision keeps that
    // excess and rounds up to 41, whereas a product rounded to double would be exactly 40.5 and go
    // to the even 40.
    EXPECT_EQ(sizes[10], 41);  // 30 x 1.35 lies just above 40.5
}

TEST(SizeSteps, SubBenchmark2) {
    const auto sizes = Sizes(sub2::kFirstSize, sub2::kSizeFactor, sub2::kSizeLimit);
    EXPECT_EQ(sizes, test::kSubBenchmark2Sizes);
    EXPECT_EQ(NextSize(365, sub2::kSizeFactor), 475);
}

TEST(SizeSteps, SubBenchmark3IsTheFirst47OfSubBenchmark1) {
    EXPECT_EQ(Sizes(sub3::kFirstSize, sub3::kSizeFactor, sub3::kSizeLimit),
              test::kSubBenchmark3Sizes);
}

TEST(SizeSteps, SubBenchmark4GrowsInExtendedSteps) {
    std::vector<int64_t> steps;
    // The size itself stays unrounded and only a rounded copy is used. Growth is roughly 2.5
    // percent a step, so rounding it back each time would hold it at 1 for good.
    long double size = sub4::kFirstSize;
    for (int64_t rounded = NearestSize(size); rounded < sub4::kSizeLimit;
         rounded = NearestSize(size)) {
        steps.push_back(rounded);
        size *= sub4::kSizeFactor;
    }
    EXPECT_EQ(steps, test::SubBenchmark4Steps());
    ASSERT_EQ(steps.size(), 141u);
    // Neighbouring steps may round to the same size, so sizes repeat; the change from 1 to 2 comes
    // only at step 17.
    EXPECT_EQ(steps[16], 1);
    EXPECT_EQ(steps[17], 2);
    EXPECT_EQ(steps[139], 31);
}

TEST(SizeSteps, NearestTiesGoToEven) {
    // These halves and the factor 1.25 are exact in binary, so they are true ties: 2.5 goes down
    // to 2 and 3.5 up to 4.
    EXPECT_EQ(NearestSize(2.5L), 2);
    EXPECT_EQ(NearestSize(3.5L), 4);
    EXPECT_EQ(NextSize(10, 1.25), 12);  // 12.5
    EXPECT_EQ(NextSize(14, 1.25), 18);  // 17.5
}

struct RunsCase {
    int64_t numerator;
    int64_t arraySize;
    uint32_t runs;
};

TEST(NoOfRuns, AtTheStatedSizes) {
    // The quotient is rounded, not cut off: 40'000'000 / 3'644'120 is about 10.98 and gives 11,
    // while 7 / 2 = 3.5 gives 4. A size of twice the numerator or more gives no runs at all, since
    // even 0.5 goes to the even 0.
    const RunsCase cases[] = {
        {40'000'000, 2, 20'000'000},
        {40'000'000, 3, 13'333'333},
        {40'000'000, 3'644'120, 11},
        {10'000'000, 128, 78'125},
        {10'000'000, 3'554'708, 3},
        {10'000, 1, 10'000},
        {10'000, 2, 5'000},
        {10'000, 3, 3'333},
        {10'000, 32, 312},  // 312.5
        {7, 2, 4},
        {40'000, 80'001, 0},
        {40'000, 80'000, 0},  // 0.5
    };
    for (const RunsCase& c : cases)
        EXPECT_EQ(NoOfRuns(c.numerator, c.arraySize), c.runs) << c.arraySize;
}

TEST(CheckArraySize, RaisesAboveTheBufferLength) {
    // A size equal to the buffer length is still accepted.
    EXPECT_NO_THROW(CheckArraySize(4'000'032, 4'000'032));
    try {
        CheckArraySize(202, 201);
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        // The text is compared letter by letter, so any rewording of the message fails here.
        EXPECT_STREQ(error.what(), "ArraySize to big");
    }
}

struct ThroughputCase {
    int64_t ticks;
    int64_t frequency;
    int64_t noOfBytes;
    int64_t bytesPerSec;
    int64_t mBytesPerSec;
};

class ThroughputArithmetic : public testing::TestWithParam<ThroughputCase> {};

TEST_P(ThroughputArithmetic, RoundsToNearestEven) {
    const ThroughputCase& c = GetParam();
    const Throughput result = MeasuredThroughput(c.ticks, c.frequency, c.noOfBytes);
    EXPECT_EQ(result.noOfBytes, c.noOfBytes);
    EXPECT_EQ(result.bytesPerSec, c.bytesPerSec);
    EXPECT_EQ(result.mBytesPerSec, c.mBytesPerSec);
    // The run time is not rounded: it must equal the extended quotient of ticks and frequency
    // exactly.
    EXPECT_EQ(result.runTime, static_cast<long double>(c.ticks) / c.frequency);
}

// In the first case 1'000 ticks are one microsecond, so a million bytes give 10^12 bytes/s, and
// divided by 1'048'576 that is 953'674. Zero ticks must give zero throughput instead of a division
// by zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThroughputArithmetic,
    testing::Values(ThroughputCase{1'000, 1'000'000'000, 1'000'000, 1'000'000'000'000, 953'674},
                    ThroughputCase{3, 1'000'000'000, 1'000, 333'333'333'333, 317'891},
                    ThroughputCase{2, 1, 3, 2, 0},                  // 1.5 bytes/s
                    ThroughputCase{2, 1, 5, 2, 0},                  // 2.5 bytes/s
                    ThroughputCase{1, 1, 1'572'864, 1'572'864, 2},  // 1.5 MB/s
                    ThroughputCase{1, 1, 2'621'440, 2'621'440, 2},  // 2.5 MB/s
                    ThroughputCase{1, 1, 3'670'016, 3'670'016, 4},  // 3.5 MB/s
                    ThroughputCase{0, 1'000'000'000, 1'000'000, 0, 0},
                    ThroughputCase{5, 1'000'000'000, 0, 0, 0}),
    test::NamedBy([](const auto& c) { return std::to_string(c.noOfBytes) + " bytes in " + std::to_string(c.ticks) + " ticks"; }));

TEST(ThroughputStatistics, MinimumStartsHighAndComparisonsAreStrict) {
    ThroughputStatistics statistics;
    // The start value is finite, so a first throughput replaces it only when it is smaller.
    EXPECT_EQ(statistics.minimum, 99'999'999);
    // The second argument is the number of values so far and divides the total: 5 + 2 + 0 + 9 = 16
    // over 4 gives 4, and one more value gives 17 over 5.
    statistics.Add(5, 1);
    EXPECT_EQ(statistics.minimum, 5);
    EXPECT_EQ(statistics.maximum, 5);
    statistics.Add(2, 2);
    statistics.Add(0, 3);
    statistics.Add(9, 4);
    EXPECT_EQ(statistics.total, 16);
    EXPECT_EQ(statistics.minimum, 0);
    EXPECT_EQ(statistics.maximum, 9);
    EXPECT_EQ(statistics.average, 4.0L);
    statistics.Add(1, 5);
    EXPECT_EQ(statistics.average, 17.0L / 5);
}

struct FlushCase {
    int32_t cacheSizeBytes;
    int writes;
    int lastByte;
};

class FlushWalkOf : public testing::TestWithParam<FlushCase> {};

TEST_P(FlushWalkOf, WritesEvery32ndByteBelowTheCacheSize) {
    const FlushCase& c = GetParam();
    // The 64 extra bytes make a write just past the flush array show up in the scan.
    std::vector<uint8_t> flush(sub2::kFlushArrayLength + 64, 0);
    FlushWalk(flush.data(), c.cacheSizeBytes);
    int writes = 0;
    int last = -1;
    for (size_t i = 0; i < flush.size(); ++i) {
        if (flush[i] == 0) continue;
        EXPECT_EQ(flush[i], 6) << i;
        EXPECT_EQ(i % 32, 0u) << i;
        ++writes;
        last = static_cast<int>(i);
    }
    EXPECT_EQ(writes, c.writes);
    EXPECT_EQ(last, c.lastByte);
}

// The walk writes first and compares afterwards, so a size of zero or less still writes one byte.
// Its position counts from 1: after the first write it is 33, which ends the walk for size 33 but
// allows a second write, at index 32, for size 34.
INSTANTIATE_TEST_SUITE_P(Cases, FlushWalkOf,
                         testing::Values(FlushCase{0, 1, 0}, FlushCase{-5, 1, 0},
                                         FlushCase{1, 1, 0}, FlushCase{33, 1, 0},
                                         FlushCase{34, 2, 32}, FlushCase{65, 2, 32},
                                         FlushCase{66, 3, 64}, FlushCase{194, 7, 192},
                                         FlushCase{226, 8, 224}, FlushCase{257, 8, 224},
                                         FlushCase{258, 9, 256}, FlushCase{514, 17, 512},
                                         FlushCase{2'097'152, 65'536, 2'097'120}),
    test::NamedBy([](const auto& c) { return "cache " + std::to_string(c.cacheSizeBytes); }));

// The walk as a plain loop of single writes.
void PlainFlushWalk(uint8_t* flushArray, int32_t cacheSizeBytes) {
    // One-based, so the index is position - 1 while the loop compares the position itself with the
    // cache size.
    int32_t position = 1;
    do {
        flushArray[position - 1] = sub2::kFlushValue;
        position += sub2::kFlushStride;
    } while (position < cacheSizeBytes);
}

TEST(FlushWalk, WritesWhatThePlainLoopWrites) {
    std::vector<uint8_t> walked(4'096 + 64, 0);
    std::vector<uint8_t> plain(walked.size(), 0);
    // Steps through every size, so each remainder of the stride is met many times, negative sizes
    // included. The buffers are cleared each time because marks from the previous size would hide
    // a missing write.
    for (int32_t cacheSize = -40; cacheSize <= 4'096; ++cacheSize) {
        std::fill(walked.begin(), walked.end(), 0);
        std::fill(plain.begin(), plain.end(), 0);
        FlushWalk(walked.data(), cacheSize);
        PlainFlushWalk(plain.data(), cacheSize);
        ASSERT_EQ(walked, plain) << cacheSize;
    }
}

TEST(Constants, RealRepetitionsAndWeights) {
    const Repetitions real;
    EXPECT_EQ(real.subBenchmark1RunsNumerator, 40'000'000);
    EXPECT_EQ(real.subBenchmark2RunsNumerator, 10'000'000);
    EXPECT_EQ(real.subBenchmark3Runs, 100u);
    EXPECT_EQ(real.subBenchmark4RunsNumerator, 10'000);
    EXPECT_EQ(kWeights, (std::array<double, 5>{0.35, 1.6, 0.83, 3.08, 0.1215}));
    // 125'000'000 bytes are about 119.2 MB of 1'048'576 bytes; the L suffix makes this an
    // extended-precision quotient.
    EXPECT_EQ(sub5::kMovedMegabytes, 125'000'000.0L / 1'048'576);
    EXPECT_EQ(sub4::kMovesPerRun, 1'600);
}

}  // namespace
}  // namespace ostrel
