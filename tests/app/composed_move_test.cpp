// SPDX-License-Identifier: Apache-2.0
#include "app/composed_move.h"

#include <gtest/gtest.h>

#include <climits>

#include "app/registry.h"

namespace ostrel {
namespace {

// What one call of a recording candidate received. The defaulted comparison covers all four
// fields, so a single EXPECT_EQ checks the routine chosen and its arguments.
struct Call {
    int move;
    const void* source;
    void* dest;
    int32_t count;
    bool operator==(const Call&) const = default;
};
// Shared by the recorders because a MoveFunction is a plain function pointer and cannot carry
// state of its own.
std::vector<Call> calls;

// N tells the recorders apart. They never touch the memory, which is why the tests may pass
// INT32_MAX with one-byte buffers.
template <int N>
void Recording(const void* source, void* dest, int32_t count) {
    calls.push_back({N, source, dest, count});
}

class ComposedMoveTest : public testing::Test {
  protected:
    ComposedMoveTest() {
        AddCandidates({{"R0", Recording<0>}, {"R1", Recording<1>}, {"R2", Recording<2>}});
        calls.clear();
    }
    ~ComposedMoveTest() override { RemoveAddedCandidates(); }
};

TEST_F(ComposedMoveTest, EachCountGoesToTheWinnerOfItsClass) {
    // Each number is the highest count of its class: 5 goes to R0 and 6 to R1. Negative counts
    // fall to the first class, and those above 1000 stay with the last.
    AddComposedMove({{5, "R0"}, {100, "R1"}, {1000, "R2"}});
    ASSERT_EQ(Candidates().back().name, "Move_Composed");
    const MoveFunction composed = Candidates().back().routine;
    const char source[1] = {};
    char dest[1];
    const std::vector<std::pair<int32_t, int>> cases = {
        {INT32_MIN, 0}, {-1, 0}, {0, 0}, {5, 0}, {6, 1}, {100, 1}, {101, 2}, {1000, 2}, {1001, 2}, {INT32_MAX, 2}};
    for (const auto& [count, move] : cases) {
        calls.clear();
        composed(source, dest, count);
        EXPECT_EQ(calls, (std::vector<Call>{{move, source, dest, count}})) << count;
    }
}

TEST_F(ComposedMoveTest, ABadTableIsRefusedAndAddsNothing) {
    const struct {
        std::vector<ComposedClass> classes;
        std::string message;
    } cases[] = {
        {{{5, "R0"}, {10, "Move_EX_AVX2_1"}},
         "the winner Move_EX_AVX2_1 is not a candidate of this program (a library's, not loaded? --candidates "
         "loads it)"},
        {{}, "no class of counts to compose a move of"},
        {{{5, "R0"}, {5, "R1"}, {9, "R2"}}, "the classes' counts do not ascend from 0 at class 2"},
        {{{-1, "R0"}, {9, "R1"}}, "the classes' counts do not ascend from 0 at class 1"},
    };
    for (const auto& c : cases) {
        try {
            AddComposedMove(c.classes);
            ADD_FAILURE() << c.message;
        } catch (const ComposeError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
        // R2 is still the last candidate, so the refused table registered nothing.
        EXPECT_EQ(Candidates().back().name, "R2");
    }
    AddComposedMove({{0, "R1"}});
    EXPECT_THROW(AddComposedMove({{0, "R1"}}), ComposeError);  // the name is taken
    // Four are the three recorders and one composed move; the refused second one does not count.
    EXPECT_EQ(CandidateCount(), kBuiltInCandidateCount + 4);
}

}  // namespace
}  // namespace ostrel
