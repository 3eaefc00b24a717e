// SPDX-License-Identifier: Apache-2.0
// The timed spans as the machine runs them: inside each loop nothing but the candidate
// calls through a preserved register, their arguments from registers and the loop
// control; no load, no store, no other call.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/disassembly.h"

namespace ostrel {
namespace {

using test::Disassembly;
using test::Instruction;

const Disassembly& BenchmarkLibrary() {
    static const Disassembly library = Disassembly::Of(OSTREL_BENCHMARK_LIBRARY);
    return library;
}

std::string Base(const Instruction& instruction) {
    return instruction.mnemonic.substr(instruction.mnemonic.rfind(' ') + 1);
}

bool IsBranch(const Instruction& instruction) {
    const std::string base = Base(instruction);
    return base[0] == 'j' || base.rfind("call", 0) == 0;
}

// The address a branch inside the routine leads to ("426 <Name+0x47>"), or none.
bool LocalTarget(const Instruction& instruction, uint64_t& target) {
    static const std::regex local(R"(^([0-9a-f]+) <[^>]*>$)");
    std::smatch match;
    if (!IsBranch(instruction) || !instruction.target.empty() ||
        !std::regex_match(instruction.operands, match, local))
        return false;
    target = std::stoull(match[1], nullptr, 16);
    return true;
}

// From the first instruction a backward jump returns to, to the last backward jump.
std::vector<Instruction> LoopOf(const std::vector<Instruction>& code) {
    uint64_t first = UINT64_MAX;
    uint64_t last = 0;
    for (const Instruction& instruction : code) {
        uint64_t target = 0;
        if (Base(instruction)[0] == 'j' && LocalTarget(instruction, target) &&
            target < instruction.address) {
            first = std::min(first, target);
            last = std::max(last, instruction.address);
        }
    }
    std::vector<Instruction> loop;
    for (const Instruction& instruction : code)
        if (instruction.address >= first && instruction.address <= last) loop.push_back(instruction);
    return loop;
}

bool TouchesMemory(const Instruction& instruction) {
    const std::string base = Base(instruction);
    if (base == "lea" || base.rfind("nop", 0) == 0) return false;
    return instruction.operands.find('(') != std::string::npos || base.rfind("push", 0) == 0 ||
           base.rfind("pop", 0) == 0;
}

// The register a candidate call goes through ("*%rbx" -> "%rbx"), or "".
std::string CallRegister(const Instruction& instruction) {
    static const std::regex throughRegister(R"(^\*(%r(bx|bp|1[2-5])))");
    std::smatch match;
    if (Base(instruction).rfind("call", 0) != 0 ||
        !std::regex_search(instruction.operands, match, throughRegister))
        return {};
    return match[1];
}

// The register an instruction writes: its last operand, when that is a register.
std::string Written(const Instruction& instruction) {
    const auto comma = instruction.operands.rfind(',');
    if (comma == std::string::npos) return {};
    return instruction.operands.substr(comma + 1);
}

struct TimedLoop {
    const char* symbol;
    int candidateCalls;            // per pass through the loop body
    std::set<std::string> others;  // what else the loop may call
};

void PrintTo(const TimedLoop& loop, std::ostream* out) { *out << loop.symbol; }

class TimedLoopTest : public testing::TestWithParam<TimedLoop> {};

TEST_P(TimedLoopTest, HoldsEverythingInRegistersAndCallsThroughOne) {
    const TimedLoop& expected = GetParam();
    const std::vector<Instruction>& code = BenchmarkLibrary().Code(expected.symbol);
    const std::vector<Instruction> loop = LoopOf(code);
    ASSERT_FALSE(loop.empty()) << test::Listing(code);

    std::set<std::string> callRegisters;
    int candidateCalls = 0;
    for (const Instruction& instruction : loop) {
        EXPECT_FALSE(TouchesMemory(instruction))
            << instruction.mnemonic << " " << instruction.operands << "\n" << test::Listing(loop);
        const std::string through = CallRegister(instruction);
        if (!through.empty()) {
            callRegisters.insert(through);
            ++candidateCalls;
        } else if (Base(instruction).rfind("call", 0) == 0) {
            EXPECT_TRUE(expected.others.count(instruction.target))
                << "calls " << instruction.operands << " " << instruction.target;
        }
    }
    EXPECT_EQ(candidateCalls, expected.candidateCalls) << test::Listing(loop);
    ASSERT_EQ(callRegisters.size(), 1u) << test::Listing(loop);
    for (const Instruction& instruction : loop)
        EXPECT_NE(Written(instruction), *callRegisters.begin())
            << "the candidate's register changes inside the loop";
}

TEST_P(TimedLoopTest, ReadsTheCountsJustBeforeAndJustAfterTheLoop) {
    const std::vector<Instruction>& code = BenchmarkLibrary().Code(GetParam().symbol);
    const std::vector<Instruction> loop = LoopOf(code);
    ASSERT_FALSE(loop.empty());
    std::vector<uint64_t> reads;
    std::vector<uint64_t> calls;
    for (const Instruction& instruction : code) {
        if (Base(instruction).rfind("call", 0) != 0) continue;
        calls.push_back(instruction.address);
        if (instruction.target == "TimedLoopReadCount") reads.push_back(instruction.address);
    }
    ASSERT_EQ(reads.size(), 2u) << test::Listing(code);
    EXPECT_LT(reads[0], loop.front().address);
    EXPECT_GT(reads[1], loop.back().address);
    // No other call between the reads and the loop.
    for (uint64_t call : calls) {
        EXPECT_FALSE(call > reads[0] && call < loop.front().address);
        EXPECT_FALSE(call > loop.back().address && call < reads[1]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryTimedLoop, TimedLoopTest,
    testing::Values(TimedLoop{"TimeMisalignedMoves", 25, {}}, TimedLoop{"TimeTinyMoves", 25, {}},
                    TimedLoop{"TimeFlushedMoves", 1, {"WalkTimed"}},
                    TimedLoop{"TimeCompetingMoves", 2, {}},
                    TimedLoop{"TimeOverlappingMoves", 1, {}}),
    [](const testing::TestParamInfo<TimedLoop>& info) { return std::string(info.param.symbol); });

}  // namespace
}  // namespace ostrel
