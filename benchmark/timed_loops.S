/* SPDX-License-Identifier: Apache-2.0 */
/* The timed spans of the sub-benchmarks (declared in timed_loops.h).
 *
 * Each span keeps everything its loop uses in RBX, RBP and R12 to R15, which the
 * candidate preserves, reads the start count, makes the calls through RBX and reads the
 * end count. The caller's state, the counter and the counts wait in the thread's call
 * frame meanwhile (app/call_frame.inc), out of the candidate's reach. Nothing but the
 * calls, their arguments and the loop control lies between the two reads. After the
 * end count the loop's registers are compared with what they must hold, the fence above
 * the candidate's return address and the modes are checked; the findings are left in
 * the frame. Returns the two counts in RAX (start) and RDX (end).
 */
#include "benchmark/loop_constants.h"
#include "benchmark/timed_span.inc"

    .text

/* The 25 calls of one repetition: source offsets outer, destination offsets inner,
 * from R12 (source) and R13 (destination), plus \index when given; count in EBP. */
.macro MISALIGNED_CALLS index=
    .irp s, OSTREL_MISALIGNMENTS
    .irp d, OSTREL_MISALIGNMENTS
    lea     \s(%r12\index), %rdi
    lea     \d(%r13\index), %rsi
    mov     %ebp, %edx
    call    *%rbx
    .endr
    .endr
.endm

/* TimeMisalignedMoves(counter, move, source, dest, count, runs)
 * RBX move, R12 source, R13 destination, EBP count, R14D runs left. */
SPAN_BEGIN TimeMisalignedMoves
    mov     %rsi, %rbx
    mov     %rdx, %r12
    mov     %rcx, %r13
    mov     %r8d, %ebp
    mov     %r9d, %r14d
    FRAME_EXPECT
    FRAME_EXPECT_VALUE CF_R14, $0
    READ_START
    test    %r14d, %r14d
    jz      .Lmisaligned_done
    .p2align 4
.Lmisaligned_run:
    MISALIGNED_CALLS
    sub     $1, %r14d
    jnz     .Lmisaligned_run
.Lmisaligned_done:
SPAN_END TimeMisalignedMoves

/* TimeTinyMoves(counter, move, source, dest, count, runs)
 * As above, and R15 the start position, 0 to 63 in every repetition. */
SPAN_BEGIN TimeTinyMoves
    mov     %rsi, %rbx
    mov     %rdx, %r12
    mov     %rcx, %r13
    mov     %r8d, %ebp
    mov     %r9d, %r14d
    xor     %r15d, %r15d
    FRAME_EXPECT
    FRAME_EXPECT_VALUE CF_R14, $0
    mov     $OSTREL_SUB4_START_POSITIONS, %eax
    xor     %ecx, %ecx
    test    %r14d, %r14d
    cmovz   %ecx, %eax
    FRAME_EXPECT_VALUE CF_R15, %rax
    READ_START
    test    %r14d, %r14d
    jz      .Ltiny_done
    .p2align 4
.Ltiny_run:
    xor     %r15d, %r15d
.Ltiny_start:
    MISALIGNED_CALLS ",%r15"
    add     $1, %r15d
    cmp     $OSTREL_SUB4_START_POSITIONS, %r15d
    jne     .Ltiny_start
    sub     $1, %r14d
    jnz     .Ltiny_run
.Ltiny_done:
SPAN_END TimeTinyMoves

/* TimeFlushedMoves(counter, flush, move, source, dest, count, runs)
 * R15 the timed walk, RBX move, R12 source, R13 destination, EBP count, R14D runs left
 * (the seventh argument, on the stack above the return address). */
SPAN_BEGIN TimeFlushedMoves
    mov     %rsi, %r15
    mov     %rdx, %rbx
    mov     %rcx, %r12
    mov     %r8, %r13
    mov     %r9d, %ebp
    mov     %r10d, %r14d
    FRAME_EXPECT
    FRAME_EXPECT_VALUE CF_R14, $0
    READ_START
    test    %r14d, %r14d
    jz      .Lflushed_done
    .p2align 4
.Lflushed_run:
    mov     %r15, %rdi
    call    WalkTimed
    mov     %r12, %rdi
    mov     %r13, %rsi
    mov     %ebp, %edx
    call    *%rbx
    sub     $1, %r14d
    jnz     .Lflushed_run
.Lflushed_done:
SPAN_END TimeFlushedMoves

/* TimeCompetingMoves(counter, move, buffers, measured, runs)
 * RBX move, R12/R13 source and destination A, R14/R15 source and destination B.
 * Eight values live across the calls and a call preserves six registers: the competing
 * count is formed from the measured one, and RBP holds the runs left in its upper half
 * and the measured count in its lower half. */
SPAN_BEGIN TimeCompetingMoves
    mov     %rsi, %rbx
    mov     0(%rdx), %r12
    mov     8(%rdx), %r13
    mov     16(%rdx), %r14
    mov     24(%rdx), %r15
    mov     %r8d, %ebp
    shl     $32, %rbp
    mov     %ecx, %eax
    or      %rax, %rbp
    FRAME_EXPECT
    FRAME_EXPECT_VALUE CF_RBP, %rax     /* the runs counted down to 0 */
    READ_START
    mov     %rbp, %rax
    shr     $32, %rax
    jz      .Lcompeting_done
    .p2align 4
.Lcompeting_run:
    mov     %r12, %rdi
    mov     %r13, %rsi
    mov     %ebp, %edx
    call    *%rbx
    mov     %r14, %rdi
    mov     %r15, %rsi
    mov     $OSTREL_SUB3_BYTES_PER_RUN, %edx
    sub     %ebp, %edx
    call    *%rbx
    mov     $1, %eax
    shl     $32, %rax
    sub     %rax, %rbp
    cmp     %rax, %rbp
    jae     .Lcompeting_run
.Lcompeting_done:
SPAN_END TimeCompetingMoves

/* TimeOverlappingMoves(counter, move, buffer, bufferLength, largestShift)
 * RBX move, R12 buffer, R13D shift, R14D count, R15D buffer length, EBP largest shift. */
SPAN_BEGIN TimeOverlappingMoves
    mov     %rsi, %rbx
    mov     %rdx, %r12
    mov     %ecx, %r15d
    mov     %r8d, %ebp
    mov     $1, %r13d
    xor     %r14d, %r14d
    FRAME_EXPECT
    /* At the end: the shift one past the largest (1 when there is none); the count
     * one past the last shift's last count, or the last shift when it had none. */
    mov     $1, %eax
    lea     1(%rbp), %ecx
    cmp     $1, %ebp
    cmovge  %ecx, %eax
    FRAME_EXPECT_VALUE CF_R13, %rax
    mov     %r15d, %ecx
    sub     %ebp, %ecx
    add     $1, %ecx
    lea     (%rbp,%rbp), %edx
    mov     %ebp, %eax
    cmp     %r15d, %edx
    cmovle  %ecx, %eax
    xor     %ecx, %ecx
    cmp     $1, %ebp
    cmovl   %ecx, %eax
    FRAME_EXPECT_VALUE CF_R14, %rax
    READ_START
    cmp     %ebp, %r13d
    jg      .Loverlapping_done
.Loverlapping_shift:
    mov     %r13d, %r14d
    lea     (%r14, %r13), %eax
    cmp     %r15d, %eax
    jg      .Loverlapping_next_shift
    .p2align 4
.Loverlapping_count:
    mov     %r12, %rdi
    lea     (%r12, %r13), %rsi
    mov     %r14d, %edx
    call    *%rbx
    add     $1, %r14d
    lea     (%r14, %r13), %eax
    cmp     %r15d, %eax
    jle     .Loverlapping_count
.Loverlapping_next_shift:
    add     $1, %r13d
    cmp     %ebp, %r13d
    jle     .Loverlapping_shift
.Loverlapping_done:
SPAN_END TimeOverlappingMoves

    .section .note.GNU-stack,"",@progbits
