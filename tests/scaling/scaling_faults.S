/* SPDX-License-Identifier: Apache-2.0 */
/* Moves for the scaling tests that move as memmove does and keep every duty, until the
 * 64th call of the process (counted over all threads): from then on one adds 8 to R12, one
 * writes to address 8, one moves the stack pointer back by eight bytes. The "VeryLate"
 * ones move as memmove does up to the 65536th call, past the checked calls of a whole
 * sequence, and then break their duty. One more moves as memmove does but writes to
 * address 8 when the count is above 1024. */
/* move(source, dest, count) as memmove(dest, source, count). */
.macro TAIL_MEMMOVE
    xchg    %rdi, %rsi
    movslq  %edx, %rdx
    jmp     memmove@PLT
.endm

    .bss
    .p2align 3
calls:
    .zero 8

    .text
.macro AFTER_64_CALLS name, label
    .globl  \name
    .type   \name, @function
\name:
    lock incq calls(%rip)
    cmpq    $64, calls(%rip)
    jae     \label
    TAIL_MEMMOVE
.endm

AFTER_64_CALLS ScalingBreaksR12Late, 1f
1:  add     $8, %r12
    ret
    .size   ScalingBreaksR12Late, .-ScalingBreaksR12Late

AFTER_64_CALLS ScalingCrashesLate, 2f
2:  movq    $0, 8
    ret
    .size   ScalingCrashesLate, .-ScalingCrashesLate

AFTER_64_CALLS ScalingMovesStackLate, 3f
3:  ret     $8
    .size   ScalingMovesStackLate, .-ScalingMovesStackLate

.macro MOVES_UNTIL_CALL_65536 name, label
    .globl  \name
    .type   \name, @function
\name:
    lock incq calls(%rip)
    cmpq    $65536, calls(%rip)
    jae     \label
    TAIL_MEMMOVE
.endm

MOVES_UNTIL_CALL_65536 ScalingBreaksR12VeryLate, 4f
4:  add     $8, %r12
    ret
    .size   ScalingBreaksR12VeryLate, .-ScalingBreaksR12VeryLate

MOVES_UNTIL_CALL_65536 ScalingMovesStackVeryLate, 5f
5:  ret     $8
    .size   ScalingMovesStackVeryLate, .-ScalingMovesStackVeryLate

    .globl  ScalingCrashesAbove1024
    .type   ScalingCrashesAbove1024, @function
ScalingCrashesAbove1024:
    cmp     $1024, %edx
    jg      6f
    TAIL_MEMMOVE
6:  movq    $0, 8
    ret
    .size   ScalingCrashesAbove1024, .-ScalingCrashesAbove1024

    .globl  ResetScalingFaultCalls
    .type   ResetScalingFaultCalls, @function
ResetScalingFaultCalls:
    movq    $0, calls(%rip)
    ret
    .size   ResetScalingFaultCalls, .-ResetScalingFaultCalls

    .section .note.GNU-stack,"",@progbits
