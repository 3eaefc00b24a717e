// SPDX-License-Identifier: Apache-2.0
// The ZEP IA32 moves carry 8-byte chunks through the x87 unit as 64-bit integers:
// every bit pattern must come out unchanged, no exception may be raised, and the
// x87 stack must be left empty.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "candidates/candidates.h"
#include "platform/x87.h"

namespace ostrel::test {
namespace {

struct X87State {
    uint16_t status;
    uint16_t tags;  // 2 bits a register, 11b = empty
};

// Reads the status and tag words and clears any exception flags. FNSTENV masks
// every exception, so the process control word is loaded back.
X87State TakeX87State() {
    struct {
        uint32_t control, status, tags, rest[4];
    } environment;
    asm volatile("fnstenv %0\n\tfnclex" : "=m"(environment));
    const uint16_t control = kProcessFpuControlWord;
    asm volatile("fldcw %0" : : "m"(control));
    return {static_cast<uint16_t>(environment.status), static_cast<uint16_t>(environment.tags)};
}

constexpr uint16_t kAllEmpty = 0xFFFF;
constexpr uint16_t kExceptionFlags = 0x7F;  // IE DE ZE OE UE PE and the stack fault
constexpr uint16_t kStackTop = 0x3800;

// Patterns a floating-point transfer would change or trap on: the one with only
// the top bit set is also the x87 "integer indefinite", the last a signalling NaN
// as a double.
constexpr uint64_t kPatterns[] = {
    0xFFFFFFFFFFFFFFFFull, 0x8000000000000000ull, 0x7FFFFFFFFFFFFFFFull,
    0x8000000000000001ull, 0x0000000000000001ull, 0x7FF0000000000001ull,
};

struct Candidate {
    const char* name;
    MoveFunction routine;
};
void PrintTo(const Candidate& candidate, std::ostream* out) { *out << candidate.name; }

struct Layout {
    const char* what;
    size_t sourcePos;
    size_t destPos;
};

class X87ChunkTest : public testing::TestWithParam<Candidate> {};

// Counts and positions are multiples of 8 so that every chunk, forward and
// backward, carries the pattern exactly; 160 also takes the aligning path.
TEST_P(X87ChunkTest, EveryPatternArrivesUnchangedAndTheStackStaysEmpty) {
    const MoveFunction routine = GetParam().routine;
    const Layout layouts[] = {
        {"forward, destination below", 256, 16},
        {"destination above, no overlap", 16, 256},
        {"backward, overlapping by all but 8", 16, 24},
    };
    for (const uint64_t pattern : kPatterns) {
        for (const Layout& layout : layouts) {
            for (const int32_t count : {8, 16, 160}) {
                alignas(16) uint8_t memory[512];
                std::memset(memory, 0x5A, sizeof memory);
                for (int32_t i = 0; i < count; i += 8)
                    std::memcpy(memory + layout.sourcePos + i, &pattern, 8);
                std::vector<uint8_t> expected(memory, memory + sizeof memory);
                std::memmove(expected.data() + layout.destPos, expected.data() + layout.sourcePos,
                             count);

                ASSERT_EQ(TakeX87State().tags, kAllEmpty);
                routine(memory + layout.sourcePos, memory + layout.destPos, count);
                const X87State state = TakeX87State();

                const auto where = testing::Message() << layout.what << ", count " << count
                                                      << ", pattern " << std::hex << pattern;
                EXPECT_EQ(std::memcmp(memory, expected.data(), sizeof memory), 0) << where;
                EXPECT_EQ(state.tags, kAllEmpty) << where;
                EXPECT_EQ(state.status & kStackTop, 0) << where;
                EXPECT_EQ(state.status & kExceptionFlags, 0) << where;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Zep, X87ChunkTest,
                         testing::Values(Candidate{"Move_ZEP_IA32_1", Move_ZEP_IA32_1},
                                         Candidate{"Move_ZEP_IA32_2", Move_ZEP_IA32_2},
                                         Candidate{"Move_ZEP_IA32_4", Move_ZEP_IA32_4},
                                         Candidate{"Move_ZEP_IA32_5", Move_ZEP_IA32_5}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel::test
