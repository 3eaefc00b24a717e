// SPDX-License-Identifier: Apache-2.0
#include "tests/validation/faulty_moves.h"

#include <atomic>
#include <cstring>

#include "candidates/candidates.h"

// Supplies move routines that each go wrong in a chosen way, so that tests can see whether the
// battery notices. Most pass the work to Move_RTL_IA32_1 and spoil one thing around it: the count,
// a byte near or inside the destination, the source, or control itself through a crash or a hang.
// Two pieces of state outlive a call: callRecord, for tests that count calls, and callsSinceReset,
// which TurnsWrongLate and HangsAfterItsFirstCall share. A test that uses either of those two has
// to call ResetCallCount first, or calls made by earlier tests count as well.
extern "C" int (*breakPredicate)(const void*, void*, int32_t) = nullptr;

namespace ostrel::test {

// Only ForwardOnly, BackwardOnly and DropsLastByte update this record, through Record; the other
// routines here leave it as it was.
CallRecord callRecord;

namespace {

// Volatile makes the compiler load the address at run time, so it cannot see a constant bad
// pointer and drop or rework the write in Crash.
volatile uintptr_t unmappedAddress = 16;

void Record(int32_t count) {
    ++callRecord.calls;
    callRecord.lastCount = count;
}

void Crash() { *reinterpret_cast<volatile uint8_t*>(unmappedAddress) = 1; }

}  // namespace

void ForwardOnly(const void* source, void* dest, int32_t count) {
    Record(count);
    ForwardByteCopy(source, dest, count);
}

void BackwardOnly(const void* source, void* dest, int32_t count) {
    Record(count);
    BackwardByteCopy(source, dest, count);
}

void DropsLastByte(const void* source, void* dest, int32_t count) {
    Record(count);
    Move_RTL_IA32_1(source, dest, count - 1);
}

void DropsLastByteFromMisalignedSource(const void* source, void* dest, int32_t count) {
    // Address 0x1008 gives 8 and loses its last byte; 0x1010 gives 0 and is moved whole.
    const bool misaligned = reinterpret_cast<uintptr_t>(source) % 16 != 0;
    Move_RTL_IA32_1(source, dest, misaligned ? count - 1 : count);
}

void DropsLastByteToMisalignedDest(const void* source, void* dest, int32_t count) {
    const bool misaligned = reinterpret_cast<uintptr_t>(dest) % 16 != 0;
    Move_RTL_IA32_1(source, dest, misaligned ? count - 1 : count);
}

void ForwardForBigCounts(const void* source, void* dest, int32_t count) {
    if (count > BigOverlapCountThreshold())
        ForwardByteCopy(source, dest, count);
    else
        Move_RTL_IA32_1(source, dest, count);
}

void WritesOneBytePast(const void* source, void* dest, int32_t count) {
    Move_RTL_IA32_1(source, dest, count);
    // XOR with a nonzero value changes the byte whatever it held, where storing a constant might
    // match what was there. At count 0 the changed byte is dest[0].
    static_cast<uint8_t*>(dest)[count] ^= 0x5A;
}

void WritesTheByteBefore(const void* source, void* dest, int32_t count) {
    Move_RTL_IA32_1(source, dest, count);
    static_cast<uint8_t*>(dest)[-1] ^= 0x5A;
}

void CrashesAlways(const void*, void*, int32_t) { Crash(); }

void CrashesInArrayCopy(const void* source, void* dest, int32_t count) {
    // The crash comes before the move, so the destination is still untouched at this count.
    if (count == kArrayCopyOnlyCount) Crash();
    Move_RTL_IA32_1(source, dest, count);
}

void CrashesLateInArrayCopy(const void* source, void* dest, int32_t count) {
    if (count == kLateArrayCopyCount) Crash();
    Move_RTL_IA32_1(source, dest, count);
}

void FailsEarlyAndLate(const void* source, void* dest, int32_t count) {
    if (count == kLateArrayCopyCount) Crash();
    Move_RTL_IA32_1(source, dest, count == 100 ? count - 1 : count);
}

void WritesPastTheCount(const void* source, void* dest, int32_t count) {
    Move_RTL_IA32_1(source, dest, count);
    // Bytes count to count + 2 stay untouched, so a check of only the next three bytes would not
    // see this write.
    if (count == kArrayCopyOnlyCount) static_cast<uint8_t*>(dest)[count + 3] = 1;
}

void WritesAFewBytesPast(const void* source, void* dest, int32_t count) {
    Move_RTL_IA32_1(source, dest, count);
    std::memset(static_cast<uint8_t*>(dest) + count, 0x33, 3);
}

void WritesFarPast(const void* source, void* dest, int32_t count) {
    Move_RTL_IA32_1(source, dest, count);
    // Byte by byte upwards, as a loop with a wrong count would.
    volatile uint8_t* past = static_cast<uint8_t*>(dest) + count;
    // A negative count would put the start of the loop before dest. Count 0 passes and still
    // writes the 64 KiB.
    if (count >= 0)
        for (int i = 0; i < 64 * 1024; ++i) past[i] = 0x33;
}

void ChangesItsSource(const void* source, void* dest, int32_t count) {
    Move_RTL_IA32_1(source, dest, count);
    if (count != kPageEdgeOnlyCount) return;
    // Casting const away is valid only while the caller's buffer is itself writable.
    auto* changed = const_cast<uint8_t*>(static_cast<const uint8_t*>(source));
    changed[0] ^= 0x40;
    static_cast<uint8_t*>(dest)[0] = changed[0];
}

namespace {
std::atomic<int> callsSinceReset{0};
}  // namespace

void ResetCallCount() { callsSinceReset = 0; }

void DoesNothing(const void*, void*, int32_t) {}

// Integer division rounds down here: count 5 moves 2 bytes and count 1 moves none.
void MovesHalf(const void* source, void* dest, int32_t count) { Move_RTL_IA32_1(source, dest, count / 2); }

void ChangesItsSourceEveryCall(const void* source, void* dest, int32_t count) {
    Move_RTL_IA32_1(source, dest, count);
    // The flip follows the move, so a separate destination keeps the old value. Without the guard,
    // count 0 would reach source[-1].
    if (count > 0) const_cast<uint8_t*>(static_cast<const uint8_t*>(source))[count - 1] ^= 0x40;
}

void WritesTheByteBeforeTheSource(const void* source, void* dest, int32_t count) {
    Move_RTL_IA32_1(source, dest, count);
    const_cast<uint8_t*>(static_cast<const uint8_t*>(source))[-1] ^= 0x5A;
}

void TurnsWrongLate(const void* source, void* dest, int32_t count) {
    // fetch_add returns the value before the increment: call 4,000 reads 3,999 and is still
    // correct, call 4,001 reads 4,000 and is the first to lose a byte.
    const bool late = callsSinceReset.fetch_add(1, std::memory_order_relaxed) >= kCorrectCalls;
    Move_RTL_IA32_1(source, dest, late && count > 0 ? count - 1 : count);
}

void HangsAfterItsFirstCall(const void* source, void* dest, int32_t count) {
    // The first call reads 0 and moves; the second reads 1 and hangs before it has copied
    // anything.
    if (callsSinceReset++ > 0) NeverReturns(source, dest, count);
    Move_RTL_IA32_1(source, dest, count);
}

void WrongByteInsideTheCount(const void* source, void* dest, int32_t count) {
    Move_RTL_IA32_1(source, dest, count);
    if (count == kArrayCopyOnlyCount) static_cast<uint8_t*>(dest)[3] ^= 0xFF;
}

}  // namespace ostrel::test
