// SPDX-License-Identifier: Apache-2.0
// The ZEP portable and IA32 moves against the move contract, with the counts at
// which their paths change.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <ostream>
#include <string>
#include <vector>

#include "candidates/candidates.h"
#include "platform/fault_trap.h"
#include "tests/support/contract_kit.h"
#include "tests/support/guarded_buffer.h"

namespace ostrel::test {
namespace {

struct Candidate {
    const char* name;
    MoveFunction routine;
};
void PrintTo(const Candidate& candidate, std::ostream* out) { *out << candidate.name; }

std::string NameOf(const testing::TestParamInfo<Candidate>& info) { return info.param.name; }

const Candidate kPortable[] = {
    {"Move_ZEP_Pas_16", Move_ZEP_Pas_16},
    {"Move_ZEP_Pas_37", Move_ZEP_Pas_37},
    {"Move_ZEP_Pas_38", Move_ZEP_Pas_38},
};

const Candidate kIa32[] = {
    {"Move_ZEP_IA32_1", Move_ZEP_IA32_1},
    {"Move_ZEP_IA32_2", Move_ZEP_IA32_2},
    {"Move_ZEP_IA32_4", Move_ZEP_IA32_4},
    {"Move_ZEP_IA32_5", Move_ZEP_IA32_5},
};

// Collects the failures of many checks and reports how many there were and the first few.
class Failures {
public:
    void Check(const std::string& failure) {
        if (failure.empty()) return;
        if (texts_.size() < 5) texts_.push_back(failure);
        ++count_;
    }
    std::string Report() const {
        std::string text = std::to_string(count_) + " failing moves";
        for (const std::string& failure : texts_) text += "\n  " + failure;
        return text;
    }
    bool None() const { return count_ == 0; }

private:
    std::vector<std::string> texts_;
    int count_ = 0;
};

class PortableContract : public testing::TestWithParam<Candidate> {};

// Word loop from 8; switch up to 32, head step from 33; backward word path from 16.
TEST_P(PortableContract, MovesEveryLayoutCorrectly) {
    ContractOptions options;
    options.maxCount = 64;
    options.boundaryCounts = {7, 8, 9, 15, 16, 32, 33, 40, 1000, 4099};
    options.largeCounts = {100'003};
    ExpectMoveContract(GetParam().routine, options);
}

INSTANTIATE_TEST_SUITE_P(Zep, PortableContract, testing::ValuesIn(kPortable), NameOf);

class Ia32Contract : public testing::TestWithParam<Candidate> {};

// Table up to 7, chunks from 8, destination alignment from 132.
TEST_P(Ia32Contract, MovesEveryLayoutCorrectly) {
    ContractOptions options;
    options.maxCount = 140;
    options.boundaryCounts = {7, 8, 15, 131, 132, 133, 1000, 4099};
    options.largeCounts = {100'003};
    ExpectMoveContract(GetParam().routine, options);
}

// Around the alignment threshold, forward over a destination just below the
// source, so the head bytes and the first chunks overlap what is still unread.
TEST_P(Ia32Contract, ForwardOverlapAtTheAlignmentThreshold) {
    Failures failures;
    for (int32_t count : {131, 132, 139, 140})
        for (unsigned s = 0; s < 16; ++s)
            for (ptrdiff_t distance : {1, 3, 7, 8, 9, 13})
                failures.Check(CheckMove(GetParam().routine, count, s, -distance));
    EXPECT_TRUE(failures.None()) << failures.Report();
}

INSTANTIATE_TEST_SUITE_P(Zep, Ia32Contract, testing::ValuesIn(kIa32), NameOf);

struct SmallTable {
    const char* name;
    MoveFunction routine;
    int32_t forwardCounts;   // straight-line sequences 1..forwardCounts
    int32_t backwardCounts;  // small backward byte loop 1..backwardCounts
};
void PrintTo(const SmallTable& table, std::ostream* out) { *out << table.name; }

class SmallTableTest : public testing::TestWithParam<SmallTable> {};

// Every entry forward (separate and over a lower destination) and every small
// backward count (destination inside the source), destinations at every residue mod 8.
TEST_P(SmallTableTest, EveryEntryMatchesTheReference) {
    const SmallTable& table = GetParam();
    Failures failures;
    for (int32_t count = 1; count <= table.forwardCounts; ++count) {
        for (unsigned s = 0; s < 8; ++s) {
            for (unsigned d = 0; d < 8; ++d) {
                failures.Check(CheckSeparateMove(table.routine, count, s, d, false));
                failures.Check(CheckSeparateMove(table.routine, count, s, d, true));
            }
            for (ptrdiff_t distance = 1; distance < count; ++distance)
                failures.Check(CheckMove(table.routine, count, s, -distance));
        }
    }
    for (int32_t count = 1; count <= table.backwardCounts; ++count)
        for (unsigned s = 0; s < 8; ++s)
            for (ptrdiff_t distance = 1; distance < count; ++distance)
                failures.Check(CheckMove(table.routine, count, s, distance));
    EXPECT_TRUE(failures.None()) << failures.Report();
}

INSTANTIATE_TEST_SUITE_P(Zep, SmallTableTest,
                         testing::Values(SmallTable{"Move_ZEP_Pas_37", Move_ZEP_Pas_37, 32, 15},
                                         SmallTable{"Move_ZEP_Pas_38", Move_ZEP_Pas_38, 32, 15},
                                         SmallTable{"Move_ZEP_IA32_1", Move_ZEP_IA32_1, 7, 7},
                                         SmallTable{"Move_ZEP_IA32_2", Move_ZEP_IA32_2, 7, 7},
                                         SmallTable{"Move_ZEP_IA32_4", Move_ZEP_IA32_4, 7, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

class SameAddressTest : public testing::TestWithParam<Candidate> {};

// Source equal to destination writes nothing: the bytes sit on a read-only page.
TEST_P(SameAddressTest, WritesNothing) {
    GuardedBuffer page(GuardedBuffer::kPage, GuardedBuffer::Placement::AgainstStart);
    for (size_t i = 0; i < page.size(); ++i) page.data()[i] = static_cast<uint8_t>(i * 7);
    ASSERT_EQ(mprotect(page.data(), page.size(), PROT_READ), 0);
    for (int32_t count : {1, 7, 8, 33, 100, 4093}) {
        for (size_t offset : {size_t{0}, size_t{3}}) {
            uint8_t* bytes = page.data() + offset;
            EXPECT_NO_THROW(RunTrapped([&] { GetParam().routine(bytes, bytes, count); }))
                << "count " << count << ", offset " << offset;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ZepPortable, SameAddressTest, testing::ValuesIn(kPortable), NameOf);
INSTANTIATE_TEST_SUITE_P(ZepIa32, SameAddressTest, testing::ValuesIn(kIa32), NameOf);

}  // namespace
}  // namespace ostrel::test
