// SPDX-License-Identifier: Apache-2.0
#include "validation/limits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "validation/byte_blocks.h"
#include "validation/elapsed_time.h"
#include "tests/support/case_names.h"

namespace ostrel {
namespace {

// Pins the default limits of the battery and tests its helpers for filling blocks, finding nonzero
// bytes and formatting a duration. The block tests build small buffers, compare them byte by byte
// with a simple rule and put guard or marker bytes where a mistake would show. One parametrised
// test drives the zero checks through a function pointer, so the chosen, SSE2 and AVX2 forms all
// face the same cases.
TEST(ValidationLimits, TheRealBatteryByDefault) {
    const ValidationLimits limits;
    EXPECT_EQ(limits.validate17, (CountRange{1, 2'000}));
    EXPECT_EQ(limits.validate18, (CountRange{10'000, 11'000}));
    EXPECT_EQ(limits.validate19, (CountRange{100'000, 100'100}));
    EXPECT_EQ(limits.validate20, (CountRange{1'000'000, 1'000'010}));
    EXPECT_EQ(limits.validate21, (CountRange{4 * 1024 * 1024, 4 * 1024 * 1024 + 10}));
    EXPECT_EQ(kValidate21Offsets, 16);
    EXPECT_EQ(limits.overlapByteElements, 255);
    EXPECT_EQ(limits.overlapCardinalLeftElements, 600);
    EXPECT_EQ(limits.overlapCardinalRightElements, 2'000);
    EXPECT_EQ(limits.bigOverlapCardinalElements, 500'000);
    EXPECT_EQ(limits.bigOverlapShiftSpan, 100);
    EXPECT_EQ(limits.arrayCopySize, 1'100'000);
    EXPECT_EQ(kRunBufferSize, 2'000'000);
    // Ties the two sizes together: raising arrayCopySize above the run buffer fails here.
    EXPECT_LE(limits.arrayCopySize, kRunBufferSize);
}

TEST(ByteBlocks, CountingBytesRunFromOneAndWrapToZero) {
    EXPECT_EQ(kCountingBytes[0], 1);
    EXPECT_EQ(kCountingBytes[254], 255);
    // Entry 255 would be 256, which does not fit in a byte and wraps to 0.
    EXPECT_EQ(kCountingBytes[255], 0);
}

class FillRepeatingTest : public testing::TestWithParam<size_t> {};

TEST_P(FillRepeatingTest, RepeatsThePatternExactlyUpToTheCount) {
    const size_t count = GetParam();
    // The eight extra bytes of 0xEE are guards that reveal a fill running past count.
    std::vector<uint8_t> bytes(count + 8, 0xEE);
    FillRepeating(bytes.data(), count, kCountingBytes.data(), 255);
    // The pattern is 255 bytes long, so index 254 expects 255 and index 255 starts again at 1. A 0
    // here would mean that the table's last entry had been used.
    for (size_t i = 0; i < count; ++i) ASSERT_EQ(bytes[i], i % 255 + 1) << i;
    EXPECT_TRUE(std::all_of(bytes.begin() + static_cast<long>(count), bytes.end(),
                            [](uint8_t b) { return b == 0xEE; }));
}

// The counts sit on and beside one and two pattern lengths, where a repeated block copy is most
// likely to be off by one; 0 must write nothing.
INSTANTIATE_TEST_SUITE_P(Counts, FillRepeatingTest,
                         testing::Values(0u, 1u, 254u, 255u, 256u, 510u, 511u, 1'000u, 100'003u),
    test::NamedBy([](const auto& c) { return "count " + std::to_string(c); }));

TEST(ByteBlocks, IsAllZeroSeesAnyNonZeroByte) {
    std::vector<uint8_t> bytes(4'099, 0);
    EXPECT_TRUE(IsAllZero(bytes.data(), bytes.size()));
    // An empty block counts as all zero, and a null pointer has to be accepted with it.
    EXPECT_TRUE(IsAllZero(nullptr, 0));
    for (size_t position : {size_t{0}, size_t{1}, size_t{2'048}, bytes.size() - 1}) {
        bytes[position] = 0x80;
        EXPECT_FALSE(IsAllZero(bytes.data(), bytes.size())) << position;
        // The block now ends just before the marker, so a check that lets bytes beyond its count
        // affect the result fails here.
        EXPECT_TRUE(IsAllZero(bytes.data(), position)) << position;
        bytes[position] = 0;
    }
    // Equal neighbours that are not 0.
    std::vector<uint8_t> same(100, 7);
    // A check that only compared each byte with the next one would accept this block.
    EXPECT_FALSE(IsAllZero(same.data(), same.size()));
}

struct ZeroCheck {
    const char* name;
    bool (*check)(const uint8_t*, size_t);
    bool available;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name instead of the
// raw bytes of the struct.
void PrintTo(const ZeroCheck& zeroCheck, std::ostream* out) { *out << zeroCheck.name; }

class ZeroCheckTest : public testing::TestWithParam<ZeroCheck> {};

TEST_P(ZeroCheckTest, FindsEveryByteAtEveryLengthAndAlignment) {
    // The skip has to come before the first call, since AVX2 instructions fault on a processor
    // without them.
    if (!GetParam().available) GTEST_SKIP() << "this processor has no AVX2";
    const auto check = GetParam().check;
    // Lengths across several 64-byte steps and their rests, from every start in 16 bytes.
    std::vector<uint8_t> bytes(16 + 200, 0);
    for (size_t start = 0; start < 16; ++start) {
        for (size_t count = 0; count <= 200; ++count) {
            const uint8_t* block = bytes.data() + start;
            ASSERT_TRUE(check(block, count)) << start << " " << count;
            for (size_t position = 0; position < count; ++position) {
                // The values 1 and 0x80 set only the lowest and only the highest bit, so a check
                // that tests just the sign bits of the bytes misses the 1.
                for (uint8_t value : {uint8_t{1}, uint8_t{0x80}}) {
                    bytes[start + position] = value;
                    ASSERT_FALSE(check(block, count)) << start << " " << count << " " << position;
                }
                // Every later case assumes a buffer of zeros, so the marker is cleared before the
                // next position.
                bytes[start + position] = 0;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    BothForms, ZeroCheckTest,
    testing::Values(ZeroCheck{"Chosen", IsAllZero, true}, ZeroCheck{"Sse2", IsAllZeroSse2, true},
                    ZeroCheck{"Avx2", IsAllZeroAvx2, __builtin_cpu_supports("avx2") != 0}),
    [](const testing::TestParamInfo<ZeroCheck>& info) { return std::string(info.param.name); });

TEST(ElapsedTime, HoursMinutesAndSecondsOfTheDuration) {
    // Searching for the text instead of comparing it whole allows a leading zero or other text
    // around the time.
    const std::string hourMinuteSecond = ElapsedTimeText(std::chrono::seconds(3 * 3600 + 25 * 60 + 47));
    EXPECT_NE(hourMinuteSecond.find("3:25:47"), std::string::npos) << hourMinuteSecond;
    // Whole days are dropped: 86,405 seconds read the same as 5.
    EXPECT_EQ(ElapsedTimeText(std::chrono::seconds(86'400 + 5)), ElapsedTimeText(std::chrono::seconds(5)));
    EXPECT_NE(ElapsedTimeText(std::chrono::seconds(5)), ElapsedTimeText(std::chrono::seconds(6)));
}

}  // namespace
}  // namespace ostrel
