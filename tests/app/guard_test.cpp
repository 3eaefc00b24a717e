// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "app/guarded_move.h"
#include "app/registry.h"
#include "platform/x87.h"
#include "tests/support/calling_modes.h"
#include "tests/validation/faulty_moves.h"

extern "C" {
// These routines have C linkage and the signature of a move, so each can stand wherever a
// MoveFunction is expected. The arguments are unnamed because the tests are after what a call does
// to registers and modes.
void BreaksRbx(const void*, void*, int32_t);
void BreaksRbp(const void*, void*, int32_t);
void BreaksR12(const void*, void*, int32_t);
void BreaksR15(const void*, void*, int32_t);
void LeavesMmxDirty(const void*, void*, int32_t);
void BreaksRbxAndLeavesMmxDirty(const void*, void*, int32_t);
void UsesMmxCleanly(const void*, void*, int32_t);
void ChangesScratchRegisters(const void*, void*, int32_t);
void LeavesDirectionFlagSet(const void*, void*, int32_t);
void ChangesControlWord(const void*, void*, int32_t);
void ChangesMxcsr(const void*, void*, int32_t);
void RaisesMaskedSseInexact(const void*, void*, int32_t);
void BreaksRbxAndLeavesDirectionFlagSet(const void*, void*, int32_t);
void LeavesMmxDirtyAndEveryModeChanged(const void*, void*, int32_t);
void LeavesDirectionFlagSetAndModesChanged(const void*, void*, int32_t);
void ChangesControlWordAndMxcsr(const void*, void*, int32_t);
int GuardKeepsCallerRegisters(MoveFunction target);
}

namespace ostrel {
namespace {

// Returns what the guard reports, or an empty string if it does not throw, so harmless routines
// can sit in the same table with "" as their message. Null pointers and a count of 0 ask for no
// copying.
std::string GuardMessage(MoveFunction routine) {
    try {
        GuardedCall(routine, nullptr, nullptr, 0);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// The volatile operands force the multiplication to happen at run time. On x86-64 Linux long
// double is computed on the x87 stack, so registers left marked as in use by MMX code would spoil
// the result, which a product folded at compile time would hide.
long double Product(long double a, long double b) {
    volatile long double x = a;
    volatile long double y = b;
    return x * y;
}

struct GuardCase {
    const char* name;
    MoveFunction routine;
    const char* message;
};

class GuardTest : public testing::TestWithParam<GuardCase> {};

TEST_P(GuardTest, ReportsTheBrokenDutyAndLeavesTheCallerIntact) {
    EXPECT_EQ(GuardMessage(GetParam().routine), GetParam().message);
    // A second call, this time watching the registers of the caller: the guard has to put them
    // back as well as report them.
    EXPECT_EQ(GuardKeepsCallerRegisters(GetParam().routine), 1);
    EXPECT_EQ(Product(2.0L, 3.0L), 6.0L);
    // A third has no exact binary form, so this product is 1 only after rounding; it exercises the
    // x87 rounding that a changed control word could alter.
    EXPECT_EQ(Product(1.0L / 3.0L, 3.0L), 1.0L);
    EXPECT_EQ(ReadFpuControlWord(), kProcessFpuControlWord);
    EXPECT_EQ(test::ReadMxcsrControlBits(), kDefaultMxcsr);
    EXPECT_FALSE(test::DirectionFlagSet());
}

// The cases with two or more faults fix which one is reported: registers come before EMMS and the
// direction flag, EMMS before the direction flag and the modes, the direction flag before the
// modes, and the control word before MXCSR. A raised SSE exception flag is no fault, since just
// the control bits count.
INSTANTIATE_TEST_SUITE_P(
    Routines, GuardTest,
    testing::Values(GuardCase{"Rbx", BreaksRbx, kRegistersNotPreserved},
                    GuardCase{"Rbp", BreaksRbp, kRegistersNotPreserved},
                    GuardCase{"R12", BreaksR12, kRegistersNotPreserved},
                    GuardCase{"R15", BreaksR15, kRegistersNotPreserved},
                    GuardCase{"DirtyMmx", LeavesMmxDirty, kEmmsMissing},
                    GuardCase{"RbxAndDirtyMmx", BreaksRbxAndLeavesMmxDirty, kRegistersNotPreserved},
                    GuardCase{"DirectionFlag", LeavesDirectionFlagSet, kDirectionFlagSet},
                    GuardCase{"ControlWord", ChangesControlWord, kControlWordChanged},
                    GuardCase{"Mxcsr", ChangesMxcsr, kMxcsrChanged},
                    GuardCase{"RbxAndDirectionFlag", BreaksRbxAndLeavesDirectionFlagSet, kRegistersNotPreserved},
                    GuardCase{"DirtyMmxAndEveryMode", LeavesMmxDirtyAndEveryModeChanged, kEmmsMissing},
                    GuardCase{"DirectionFlagAndModes", LeavesDirectionFlagSetAndModesChanged, kDirectionFlagSet},
                    GuardCase{"ControlWordAndMxcsr", ChangesControlWordAndMxcsr, kControlWordChanged},
                    GuardCase{"SseExceptionFlagOnly", RaisesMaskedSseInexact, ""},
                    GuardCase{"CleanMmx", UsesMmxCleanly, ""},
                    GuardCase{"Scratch", ChangesScratchRegisters, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The checks after the call, each alone; what the guard's caller finds afterwards.
void ExpectCallerIntact(MoveFunction routine) {
    EXPECT_EQ(GuardKeepsCallerRegisters(routine), 1);
    EXPECT_EQ(Product(2.0L, 3.0L), 6.0L);
    EXPECT_EQ(ReadFpuControlWord(), kProcessFpuControlWord);
    EXPECT_EQ(test::ReadMxcsrControlBits(), kDefaultMxcsr);
    // Stricter than the product alone, which needs a few free registers and would still come out
    // right with a single value left on the stack.
    EXPECT_TRUE(test::X87StackEmpty());
}

TEST(Guard, EveryStackPointerMoveIsReportedAndUndone) {
    // Three distances are tried, so an undo that fits one fixed offset is not enough.
    for (MoveFunction routine : {ReturnsWithStackMoved8, ReturnsWithStackMoved40, ReturnsWithStackMoved72}) {
        EXPECT_EQ(GuardMessage(routine), kStackPointerNotPreserved);
        ExpectCallerIntact(routine);
    }
}

TEST(Guard, X87ValuesAndPendingExceptionsAreToldFromMmx) {
    // MMX registers share their storage with the x87 ones, so all three routines leave traces in
    // the same unit. Each must get its own message; an x87 leftover reported as a missing EMMS
    // would send the user looking for the wrong mistake.
    EXPECT_EQ(GuardMessage(MoveLeavingAnX87Value), kX87StackNotEmpty);
    EXPECT_EQ(GuardMessage(MoveLeavingAnX87ExceptionPending), kX87ExceptionPending);
    EXPECT_EQ(GuardMessage(LeavesMmxDirty), kEmmsMissing);
    for (MoveFunction routine : {MoveLeavingAnX87Value, MoveLeavingAnX87ExceptionPending}) ExpectCallerIntact(routine);
}

// Zeros, a pattern and random bytes over 8 to 128 bytes above the return address.
TEST(Guard, AWriteOverTheStackAboveTheReturnAddressIsReported) {
    unsigned char source[16] = {1, 2, 3};
    unsigned char dest[16] = {};
    for (int32_t fill : {0, 1, 2}) {
        // Sixteen widths, 8 to 128 in steps of 8, for each of three fills: 48 combinations.
        for (int32_t bytes = 8; bytes <= 128; bytes += 8) {
            // The routine has the fixed signature of a move, so the fill and width reach it
            // through globals. They must be set before the call and stay unchanged until
            // ExpectCallerIntact below has called it again.
            smashFill = fill;
            smashBytes = bytes;
            std::string message;
            try {
                GuardedCall(SmashesAboveItsReturnAddress, source, dest, 16);
            } catch (const std::runtime_error& e) {
                message = e.what();
            }
            EXPECT_EQ(message, kStackOverwritten) << fill << " " << bytes;
            // dest starts as zeros, so the 3 came from source: the move did its copying although
            // the guard then threw.
            EXPECT_EQ(dest[2], 3);
            ExpectCallerIntact(SmashesAboveItsReturnAddress);
        }
    }
}

// The other tests compare with the constants and would follow a changed wording; this one holds
// the text itself.
TEST(Guard, MessagesAsTheUserSeesThem) {
    EXPECT_STREQ(kRegistersNotPreserved, "RBX, RBP, R12, R13, R14 or R15 register not preserved");
    EXPECT_STREQ(kEmmsMissing, "EMMS is missing");
    EXPECT_STREQ(kDirectionFlagSet, "Direction flag not cleared");
    EXPECT_STREQ(kControlWordChanged, "x87 control word not preserved");
    EXPECT_STREQ(kMxcsrChanged, "MXCSR control bits not preserved");
    EXPECT_STREQ(kStackPointerNotPreserved, "Stack pointer not preserved");
    EXPECT_STREQ(kStackOverwritten, "Move overwrote the stack above its return address");
    EXPECT_STREQ(kX87ExceptionPending, "x87 exception left pending");
    EXPECT_STREQ(kX87StackNotEmpty, "x87 register stack not empty");
}

TEST(Guard, ReferenceCandidatesPassForEveryKindOfCount) {
    unsigned char source[64] = {1, 2, 3};
    unsigned char dest[64] = {};
    for (MoveFunction routine : {Move_RTL_IA32_1, Move_RTL_PAS_1, Move_QX_IA32_1}) {
        // Zero and negative counts must pass without a fault too. 64 is the largest count that the
        // two buffers can hold.
        for (int32_t count : {0, -1, -64, 1, 19, 20, 64}) {
            EXPECT_NO_THROW(GuardedCall(routine, source, dest, count)) << count;
        }
    }
}

TEST(Guard, ModesAfterADirectCallAreCheckedAndRestored) {
    struct ModeCase {
        MoveFunction routine;
        const char* message;
    };
    // CallThenModesStatus makes the call without the full guard and returns a status, which
    // RaiseGuardVerdict turns into the exception. UsesMmxCleanly stands for the verdict that must
    // not throw.
    for (const ModeCase& mode : {ModeCase{LeavesMmxDirty, kEmmsMissing}, {LeavesDirectionFlagSet, kDirectionFlagSet},
                                 {ChangesControlWord, kControlWordChanged}, {ChangesMxcsr, kMxcsrChanged},
                                 {UsesMmxCleanly, ""}}) {
        // Declared inside the loop so that a message from one routine cannot pass for the next
        // one's.
        std::string message;
        try {
            RaiseGuardVerdict(CallThenModesStatus(mode.routine));
        } catch (const std::runtime_error& e) {
            message = e.what();
        }
        EXPECT_EQ(message, mode.message);
        // Checked after every routine, as a mode left changed would also distort the verdict on
        // the following one.
        EXPECT_EQ(ReadFpuControlWord(), kProcessFpuControlWord);
        EXPECT_EQ(test::ReadMxcsrControlBits(), kDefaultMxcsr);
        EXPECT_FALSE(test::DirectionFlagSet());
        EXPECT_EQ(Product(2.0L, 3.0L), 6.0L);
    }
}

TEST(Guard, GuardedMoveCallsTheSelectedCandidate) {
    // GuardedMove takes no routine; it uses the one selected on this thread, here index 1.
    SelectMoveFunction(1);
    const char source[] = "guarded";
    char dest[8] = {};
    // Seven letters and the terminating zero make 8 bytes, which fill dest exactly.
    GuardedMove(source, dest, 8);
    EXPECT_STREQ(dest, "guarded");
}

}  // namespace
}  // namespace ostrel
