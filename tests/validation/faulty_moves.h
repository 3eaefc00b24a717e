// SPDX-License-Identifier: Apache-2.0
#pragma once
// Candidates with one fault each, for the battery's tests. Except where a
// routine says otherwise, they move correctly.
#include <cstdint>

#include "tests/validation/short_limits.h"

extern "C" {
void ForwardByteCopy(const void* source, void* dest, int32_t count);
void BackwardByteCopy(const void* source, void* dest, int32_t count);
void ReadsOneBytePastTheSource(const void* source, void* dest, int32_t count);
void ReadsOneByteBeforeTheSource(const void* source, void* dest, int32_t count);
void BreaksRbxOnTrivialCount(const void* source, void* dest, int32_t count);
void LeavesMmxDirtyOnTrivialCount(const void* source, void* dest, int32_t count);
void BreaksEveryPreservedRegister(const void* source, void* dest, int32_t count);
// Correct moves that then leave the MMX state dirty, the direction flag set, RBP
// changed, the x87 control word 0x0C7F or MXCSR 0xFF80.
void MoveLeavingMmxDirty(const void* source, void* dest, int32_t count);
void MoveLeavingDirectionFlagSet(const void* source, void* dest, int32_t count);
void MoveClobberingRbp(const void* source, void* dest, int32_t count);
void MoveChangingControlWord(const void* source, void* dest, int32_t count);
void MoveChangingMxcsr(const void* source, void* dest, int32_t count);
// Faults: an endless loop, an illegal instruction, an unmasked x87 division by zero,
// a return to address 16, a return with RSP = 0.
void NeverReturns(const void* source, void* dest, int32_t count);
void ExecutesIllegalInstruction(const void* source, void* dest, int32_t count);
void DividesByZeroOnTheX87(const void* source, void* dest, int32_t count);
void SmashesItsReturnAddress(const void* source, void* dest, int32_t count);
void ZeroesTheStackPointer(const void* source, void* dest, int32_t count);
// Correct moves that return with RSP moved up by 8 ... 72 bytes.
void ReturnsWithStackMoved8(const void* source, void* dest, int32_t count);
void ReturnsWithStackMoved40(const void* source, void* dest, int32_t count);
void ReturnsWithStackMoved72(const void* source, void* dest, int32_t count);
// Correct moves that leave one x87 value, or an unmasked x87 exception pending.
void MoveLeavingAnX87Value(const void* source, void* dest, int32_t count);
void MoveLeavingAnX87ExceptionPending(const void* source, void* dest, int32_t count);
// abort(); int3.
void CallsAbort(const void* source, void* dest, int32_t count);
void HitsABreakpoint(const void* source, void* dest, int32_t count);
// Correct moves that write smashBytes bytes (a multiple of 8, 8 to 128) over the stack
// above their return address: zeros (smashFill 0), a pattern (1), random bytes (2).
extern int32_t smashBytes;
extern int32_t smashFill;
void SmashesAboveItsReturnAddress(const void* source, void* dest, int32_t count);
// The same with 64 zeros, 128 pattern bytes, random bytes over 8 ... 128 bytes.
void SmashesZeros(const void* source, void* dest, int32_t count);
void SmashesAPattern(const void* source, void* dest, int32_t count);
void SmashesRandomBytes(const void* source, void* dest, int32_t count);
// Correct moves that, at their first call after timedSpanArmed was set, add 1 to R12,
// add 1 to RBP (the count), return with RSP 16 bytes up, smash the stack above their
// return address, or never return.
extern volatile uint8_t timedSpanArmed;
void BreaksR12InTimedSpans(const void* source, void* dest, int32_t count);
void GrowsTheCountInTimedSpans(const void* source, void* dest, int32_t count);
void MovesTheStackInTimedSpans(const void* source, void* dest, int32_t count);
void SmashesTheStackInTimedSpans(const void* source, void* dest, int32_t count);
void HangsInTimedSpans(const void* source, void* dest, int32_t count);
// A correct move that changes RBX when the destination address is odd.
void BreaksRbxToAnOddDestination(const void* source, void* dest, int32_t count);
// A correct move that changes RBX whenever breakPredicate says so.
extern int (*breakPredicate)(const void* source, void* dest, int32_t count);
void BreaksRbxWhenAsked(const void* source, void* dest, int32_t count);
}

namespace ostrel::test {

// The calls of the routines below since the last Reset.
struct CallRecord {
    int calls = 0;
    int32_t lastCount = 0;
    void Reset() { *this = {}; }
};
extern CallRecord callRecord;

void ForwardOnly(const void* source, void* dest, int32_t count);
void BackwardOnly(const void* source, void* dest, int32_t count);
// Leaves the last byte of every move uncopied.
void DropsLastByte(const void* source, void* dest, int32_t count);
// Leave the last byte uncopied when the source, or the destination, is not 16-byte aligned.
void DropsLastByteFromMisalignedSource(const void* source, void* dest, int32_t count);
void DropsLastByteToMisalignedDest(const void* source, void* dest, int32_t count);
// Copies forwards whatever the overlap when the count is above BigOverlapCountThreshold().
void ForwardForBigCounts(const void* source, void* dest, int32_t count);
// Change the byte just past the destination, or just before it.
void WritesOneBytePast(const void* source, void* dest, int32_t count);
void WritesTheByteBefore(const void* source, void* dest, int32_t count);
// Write to an unmapped address: always, or at kArrayCopyOnlyCount.
void CrashesAlways(const void* source, void* dest, int32_t count);
void CrashesInArrayCopy(const void* source, void* dest, int32_t count);
// Writes to an unmapped address at kLateArrayCopyCount.
void CrashesLateInArrayCopy(const void* source, void* dest, int32_t count);
// Leaves the last byte uncopied at count 100 (Validate17) and crashes at kLateArrayCopyCount.
void FailsEarlyAndLate(const void* source, void* dest, int32_t count);
// At kArrayCopyOnlyCount: writes 1 three bytes past the count, or inverts byte 3.
void WritesPastTheCount(const void* source, void* dest, int32_t count);
void WrongByteInsideTheCount(const void* source, void* dest, int32_t count);
// Writes three bytes past the count on every call.
void WritesAFewBytesPast(const void* source, void* dest, int32_t count);
// Writes 64 KiB past the count on every call, far beyond any slack.
void WritesFarPast(const void* source, void* dest, int32_t count);
// At kPageEdgeOnlyCount: changes the first byte of the source after the move, and
// the destination's with it, so that a comparison of the two still holds.
void ChangesItsSource(const void* source, void* dest, int32_t count);
// Return at once; move the first half of the count only.
void DoesNothing(const void* source, void* dest, int32_t count);
void MovesHalf(const void* source, void* dest, int32_t count);
// After the move: flip the source's last byte; change the byte just before the source.
void ChangesItsSourceEveryCall(const void* source, void* dest, int32_t count);
void WritesTheByteBeforeTheSource(const void* source, void* dest, int32_t count);
// Moves correctly for kCorrectCalls calls after ResetCallCount, then leaves the last byte
// of every move uncopied: checks before the timing see a good move.
inline constexpr int kCorrectCalls = 4'000;
void TurnsWrongLate(const void* source, void* dest, int32_t count);
// Moves correctly at its first call after ResetCallCount, then never returns.
void HangsAfterItsFirstCall(const void* source, void* dest, int32_t count);
void ResetCallCount();

}  // namespace ostrel::test
