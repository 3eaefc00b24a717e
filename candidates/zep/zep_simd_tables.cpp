// SPDX-License-Identifier: Apache-2.0
// Each count has its own mix of unit widths; the mixes are tuned per count and
// follow no single rule, so they are written down as a table of plans and each
// plan is expanded into one straight-line sequence behind a jump table.
#include "candidates/zep/zep_simd_tables.h"

#include <utility>

#include "candidates/zep/zep_simd_moves.h"

namespace ostrel::zep {

namespace {

// The units of one entry in the order they are copied, with their offsets.
struct UnitPlan {
    // The downward plan for 55 fills this exactly: 3 single bytes and 13 words make 16 units. A
    // longer plan would index past the arrays, which fails at compile time because the plans are
    // constant expressions.
    static constexpr int kMaxUnits = 16;
    int units = 0;
    int width[kMaxUnits] = {};
    int offset[kMaxUnits] = {};
    int cursor = 0;  // where the next unit starts (upwards) or ends (downwards)

    // Appends adjoining units; a times of 0 adds nothing, so callers can pass a remainder
    // unchecked.
    constexpr UnitPlan& Up(int unitWidth, int times = 1) {
        for (int i = 0; i < times; ++i) {
            width[units] = unitWidth;
            offset[units++] = cursor;
            cursor += unitWidth;
        }
        return *this;
    }
    // Moves the cursor before recording it, so the offset is still the unit's lowest byte: from
    // cursor 10, two single bytes land at 9 and 8, and a following 8-byte unit at 0.
    constexpr UnitPlan& Down(int unitWidth, int times = 1) {
        for (int i = 0; i < times; ++i) {
            cursor -= unitWidth;
            width[units] = unitWidth;
            offset[units++] = cursor;
        }
        return *this;
    }
};

constexpr UnitPlan RuleFour(int n) { return UnitPlan{}.Up(4, n / 4).Up(1, n % 4); }

// For 43: five 8-byte units at 0 to 32, no word since 43 mod 8 is 3, then bytes 40, 41 and 42.
constexpr UnitPlan RuleEight(int n) {
    return UnitPlan{}.Up(8, n / 8).Up(4, n % 8 >= 4 ? 1 : 0).Up(1, n % 4);
}

constexpr UnitPlan ForwardPlan(int n) {
    switch (n) {
        case 0: return {};
        case 2: return UnitPlan{}.Up(2);
        case 8: return UnitPlan{}.Up(8);
        case 44: return UnitPlan{}.Up(16, 2).Up(8).Up(4);
        // The wide units cover 32 + 12 = 44 bytes, leaving 1 to 3 single bytes.
        case 45: case 46: case 47: return UnitPlan{}.Up(8, 4).Up(4, 3).Up(1, n - 44);
        case 52: return UnitPlan{}.Up(8, 4).Up(4, 4).Up(1, 4);
        case 54: return UnitPlan{}.Up(4, 13).Up(1, 2);
        case 55: return UnitPlan{}.Up(16, 3).Up(4).Up(1, 3);
        default: break;
    }
    const bool ruleFour = n == 1 || (n >= 3 && n <= 7) || (n >= 9 && n <= 19) || n == 21;
    return ruleFour ? RuleFour(n) : RuleEight(n);  // rule eight: 20, 22-43, 48-51, 53
}

constexpr UnitPlan BackwardPlan(int n) {
    UnitPlan plan;
    // Down counts towards 0, so the cursor has to start at the end of the move.
    plan.cursor = n;
    switch (n) {
        case 8: return plan.Down(8);
        case 10: case 11: return plan.Down(1, n - 8).Down(8);
        case 16: return plan.Down(8, 2);
        case 17: return plan.Down(1).Down(8, 2);
        case 32: return plan.Down(8, 4);
        default: return plan.Down(1, n % 4).Down(4, n / 4);
    }
}

// Taking the plan as a template argument makes each width a constant that CopyUnit can accept. The
// comma fold runs left to right, which keeps the plan's order; overlapping moves depend on it.
template <const UnitPlan& Plan>
inline __attribute__((always_inline)) void Run(const Byte* s, Byte* d) {
    [&]<int... K>(std::integer_sequence<int, K...>) {
        (CopyUnit<Plan.width[K]>(s + Plan.offset[K], d + Plan.offset[K]), ...);
    }(std::make_integer_sequence<int, Plan.units>{});
}

// Variable templates give each plan the static storage that a reference template argument
// requires.
template <int N>
constexpr UnitPlan kForward = ForwardPlan(N);
template <int N>
constexpr UnitPlan kBackward = BackwardPlan(N);

template <int N>
inline __attribute__((always_inline)) void Forward(const Byte* s, Byte* d) {
    // Units adjoin, so the final cursor equals the sum of the widths; a mistyped plan fails to
    // compile.
    static_assert(kForward<N>.cursor == N, "the units cover the count exactly");
    Run<kForward<N>>(s, d);
}

template <int N>
inline __attribute__((always_inline)) void Backward(const Byte* s, Byte* d) {
    static_assert(kBackward<N>.cursor == 0, "the units cover the count exactly");
    Run<kBackward<N>>(s, d);
}

#define ZEP_CASE(ENTRY, N) case N: ENTRY<N>(s, d); return;
#define ZEP_CASES_8(ENTRY, B)                                                         \
    ZEP_CASE(ENTRY, B + 0) ZEP_CASE(ENTRY, B + 1) ZEP_CASE(ENTRY, B + 2)              \
    ZEP_CASE(ENTRY, B + 3) ZEP_CASE(ENTRY, B + 4) ZEP_CASE(ENTRY, B + 5)              \
    ZEP_CASE(ENTRY, B + 6) ZEP_CASE(ENTRY, B + 7)
#define ZEP_CASES(ENTRY)                                                              \
    ZEP_CASES_8(ENTRY, 0) ZEP_CASES_8(ENTRY, 8) ZEP_CASES_8(ENTRY, 16)                \
    ZEP_CASES_8(ENTRY, 24) ZEP_CASES_8(ENTRY, 32) ZEP_CASES_8(ENTRY, 40)              \
    ZEP_CASES_8(ENTRY, 48)                                                            \
    default: __builtin_unreachable();

}  // namespace

// Raising the limit without adding cases would send the new counts into the unreachable default,
// which is undefined behaviour.
static_assert(kSmallMoveTop == 55, "the tables below hold the counts 0 to 55");

__attribute__((noinline)) void ZepSmallForward(const Byte* s, Byte* d, uint32_t count) {
    switch (count) { ZEP_CASES(Forward) }
}

// Descending order keeps an overlapping move correct when the destination lies above the source:
// each unit is loaded before its store, which overwrites only source bytes already read.
__attribute__((noinline)) void ZepSmallBackward(const Byte* s, Byte* d, uint32_t count) {
    switch (count) { ZEP_CASES(Backward) }
}

#undef ZEP_CASES
#undef ZEP_CASES_8
#undef ZEP_CASE

}  // namespace ostrel::zep
