// SPDX-License-Identifier: Apache-2.0
#include "app/slacked_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/fault_trap.h"

namespace ostrel {
namespace {

// Runs the body under the fault trap and returns the fault's message, or an empty string if none
// occurred. Several bodies below loop without an end and rely on the fault to leave them.
template <class Body>
std::string TrappedMessage(Body&& body) {
    try {
        RunTrapped(body);
    } catch (const FaultError& e) {
        return e.what();
    }
    return "";
}

// "... (K bytes beyond)" -> K
size_t Distance(const std::string& message) {
    // Starts at the last parenthesis, and stoul stops at the first character that is no digit: "(3
    // bytes beyond)" gives 3. Without a parenthesis npos + 1 is 0, so the whole message is parsed
    // and stoul throws on its first letter.
    return std::stoul(message.substr(message.rfind('(') + 1));
}

TEST(SlackedBlock, StartsOn64BytesWithAtLeastTheSlackOnEachSide) {
    // The lengths include an empty block and values at or just below the 64-byte and 4,096-byte
    // boundaries, where rounding mistakes would show.
    for (size_t length : {size_t{0}, size_t{1}, size_t{63}, size_t{4'000}, size_t{4'096}, size_t{100'001}}) {
        SlackedBlock block(length, "Test", 7);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block.data()) % 64, 0u) << length;
        EXPECT_EQ(block.size(), length);
        for (size_t i = 0; i < length; ++i) ASSERT_EQ(block.data()[i], 7);
        // The outermost slack byte on each side must still be watched. The cast is needed because
        // negating the unsigned kSlack would wrap round, and the exclusive or changes the byte
        // whatever it was filled with.
        block.data()[-static_cast<ptrdiff_t>(SlackedBlock::kSlack)] ^= 1;
        block.data()[length + SlackedBlock::kSlack - 1] ^= 1;
        EXPECT_THROW(block.CheckSlack("Test"), std::runtime_error);
        // Refilled: usable again.
        EXPECT_NO_THROW(block.CheckSlack("Test"));
    }
}

TEST(SlackedBlock, KeepsTheAskedOffsetWithinItsPageAndItsSlack) {
    struct Case {
        size_t length;
        size_t pageOffset;
    };
    // The last case asks for more than a page: 4,096 + 7 is taken modulo 4,096 and gives offset 7.
    for (const Case c : {Case{1, 0}, Case{201, 201}, Case{4'000'032, 2'336}, Case{2'000'000, 4'095},
                         Case{4'096, 4'096 + 7}}) {
        SlackedBlock block(c.length, "Test", SlackedBlock::Uninitialised{}, SlackedBlock::AtPageOffset{c.pageOffset});
        EXPECT_EQ(block.PageOffset(), c.pageOffset % 4'096) << c.length;
        // The two ends are damaged one after the other, each with its own check. The first check
        // refills the slack, so the second exception comes from the far end alone.
        block.data()[-static_cast<ptrdiff_t>(SlackedBlock::kSlack)] ^= 1;
        EXPECT_THROW(block.CheckSlack("Test"), std::runtime_error) << c.length;
        block.data()[c.length + SlackedBlock::kSlack - 1] ^= 1;
        EXPECT_THROW(block.CheckSlack("Test"), std::runtime_error) << c.length;
        EXPECT_NO_THROW(block.CheckSlack("Test"));
        // The inaccessible page lies less than a page beyond the slack.
        volatile uint8_t* past = block.data() + block.size();
        const std::string fault = TrappedMessage([&] {
            for (size_t i = 0;; ++i) past[i] = 0x33;
        });
        ASSERT_TRUE(fault.starts_with("Move wrote past the end of the block in Test (")) << fault;
        EXPECT_LE(Distance(fault), SlackedBlock::kSlack + 4'096) << c.length;
    }
}

// A write walking past the end changes the slack up to the inaccessible page, then
// faults there: at once, named by the block's use, never past it.
TEST(SlackedBlock, AWriteBeyondTheSlackFaultsAtOnce) {
    SlackedBlock block(1'000, "Validate17");
    volatile uint8_t* past = block.data() + block.size();
    const std::string fault = TrappedMessage([&] {
        for (size_t i = 0;; ++i) past[i] = 0x33;
    });
    ASSERT_TRUE(fault.starts_with("Move wrote past the end of the block in Validate17 (")) << fault;
    const size_t reached = Distance(fault);
    // The faulting byte is the first one past the slack that cannot be written. The block starts
    // on a 64-byte boundary, so fewer than 64 spare bytes can lie between the slack and the page.
    EXPECT_GT(reached, SlackedBlock::kSlack);
    EXPECT_LE(reached, SlackedBlock::kSlack + 64);
    try {
        block.CheckSlack("Validate17");
        FAIL() << "the slack was written";
    } catch (const std::runtime_error& e) {
        // The byte that faulted was never written, so the farthest changed byte is one nearer:
        // reached - 1.
        EXPECT_EQ(e.what(), "Move wrote past the end of the block in Validate17 (" + std::to_string(reached - 1) +
                                " bytes beyond)");
    }
}

TEST(SlackedBlock, AWriteBeforeTheSlackFaultsAndReadsAreNamedToo) {
    SlackedBlock block(10, "SubBenchmark1");
    volatile uint8_t* start = block.data();
    const std::string before = TrappedMessage([&] {
        // Starts at 1 because start[0] belongs to the block; start[-1] is the first byte before
        // it.
        for (size_t i = 1;; ++i) start[-static_cast<ptrdiff_t>(i)] = 0x33;
    });
    EXPECT_TRUE(before.starts_with("Move wrote before the start of the block in SubBenchmark1 (")) << before;
    EXPECT_GT(Distance(before), SlackedBlock::kSlack);
    EXPECT_THROW(block.CheckSlack("SubBenchmark1"), std::runtime_error);

    // The use can change during the block's life, and the next fault must carry the new name.
    block.SetUse("SubBenchmark2");
    // Reading the slack changes nothing and goes unnoticed; the report comes only when the read
    // reaches the inaccessible page.
    const std::string read = TrappedMessage([&] {
        uint8_t sum = 0;
        for (size_t i = 0;; ++i) sum = static_cast<uint8_t>(sum + start[i]);
    });
    EXPECT_TRUE(read.starts_with("Move read past the end of the block in SubBenchmark2 (")) << read;
}

TEST(SlackedBlock, TheSlackCheckNamesTheFarthestByte) {
    SlackedBlock block(5, "Validate21");
    // In a block of 5 bytes, index 5 is the first byte beyond and index 7 the third, so "3 bytes
    // beyond" is expected.
    block.data()[5] = 1;
    block.data()[7] = 1;
    try {
        block.CheckSlack("Validate21");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Move wrote past the end of the block in Validate21 (3 bytes beyond)");
    }
    // Both sides are damaged now, 1 byte before and 4 beyond. The one before the start is
    // reported, though the other lies farther away.
    block.data()[-1] = 1;
    block.data()[8] = 1;
    try {
        block.CheckSlack("Validate21");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Move wrote before the start of the block in Validate21 (1 byte before)");
    }
}

}  // namespace
}  // namespace ostrel
