/* Moves for the scaling tests that copy nothing and keep every duty, until the 64th
 * call of the process (counted over all threads): from then on one adds 8 to R12, one
 * writes to address 8, one moves the stack pointer back by eight bytes. */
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
    ret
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

    .globl  ResetScalingFaultCalls
    .type   ResetScalingFaultCalls, @function
ResetScalingFaultCalls:
    movq    $0, calls(%rip)
    ret
    .size   ResetScalingFaultCalls, .-ResetScalingFaultCalls

    .section .note.GNU-stack,"",@progbits
