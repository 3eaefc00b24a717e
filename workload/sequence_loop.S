/* SPDX-License-Identifier: Apache-2.0 */
/* The timed span of a workload (declared in sequence_loop.h).
 *
 * Like the sub-benchmarks' spans: everything the loop uses lives in RBX, RBP and R12 to
 * R15, which the candidate preserves; the counter and the start count wait on the stack.
 * Inside the span nothing is read but the prepared calls, one after the other.
 * Returns the two counts in RAX (start) and RDX (end).
 */
#include "platform/loop_frame.inc"

    .text

/* SpanCounts TimeSequence(counter, move, base, calls, callCount, rounds)
 * RBX move, RBP base, R12 the next call, R13 the end of the calls, R14 the first call,
 * R15D rounds left. A call is 16 bytes: source offset, destination offset, count. */
    .p2align 4
    .globl  TimeSequence
    .type   TimeSequence, @function
TimeSequence:
    .cfi_startproc
    LOOP_ENTER                        /* 0: the counter, 8: the start count */
    mov     %rdi, 0(%rsp)
    mov     %rsi, %rbx
    mov     %rdx, %rbp
    mov     %rcx, %r14
    shl     $4, %r8
    lea     (%rcx, %r8), %r13
    mov     %r9d, %r15d

    mov     0(%rsp), %rdi
    call    TimedLoopReadCount
    mov     %rax, 8(%rsp)
    test    %r15d, %r15d
    jz      .Lsequence_done
    cmp     %r14, %r13
    je      .Lsequence_done
    .p2align 4
.Lsequence_round:
    mov     %r14, %r12
.Lsequence_call:
    mov     0(%r12), %edi
    add     %rbp, %rdi
    mov     4(%r12), %esi
    add     %rbp, %rsi
    mov     8(%r12), %edx
    add     $16, %r12
    call    *%rbx
    cmp     %r13, %r12
    jb      .Lsequence_call
    sub     $1, %r15d
    jnz     .Lsequence_round
.Lsequence_done:
    mov     0(%rsp), %rdi
    call    TimedLoopReadCount
    mov     %rax, %rdx
    mov     8(%rsp), %rax
    LOOP_LEAVE
    .cfi_endproc
    .size   TimeSequence, .-TimeSequence

/* The move that returns at once: the harness's own cost per call. */
    .p2align 4
    .globl  WorkloadNoMove
    .type   WorkloadNoMove, @function
WorkloadNoMove:
    .cfi_startproc
    ret
    .cfi_endproc
    .size   WorkloadNoMove, .-WorkloadNoMove

    .section .note.GNU-stack,"",@progbits
