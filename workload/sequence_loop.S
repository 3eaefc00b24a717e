/* SPDX-License-Identifier: Apache-2.0 */
/* The timed span of a workload (declared in sequence_loop.h).
 *
 * The sub-benchmarks' span frame (benchmark/timed_span.inc): everything the loop uses
 * lives in RBX, RBP and R12 to R15, which the candidate preserves; the caller's state,
 * the counter and the counts wait in the thread's call frame, and after the end count the
 * registers, the fence and the modes are checked. Inside the span nothing is read but
 * the prepared calls, one after the other.
 * Returns the two counts in RAX (start) and RDX (end).
 */
#include "benchmark/timed_span.inc"

    .text

/* SpanCounts TimeSequence(counter, move, base, calls, callCount, rounds)
 * RBX move, RBP base, R12 the next call, R13 the end of the calls, R14 the first call,
 * R15D rounds left (none without calls). A call is 16 bytes: source offset, destination
 * offset, count. */
SPAN_BEGIN TimeSequence
    mov     %rsi, %rbx
    mov     %rdx, %rbp
    mov     %rcx, %r14
    shl     $4, %r8
    lea     (%rcx, %r8), %r13
    mov     %r9d, %r15d
    xor     %eax, %eax
    cmp     %r14, %r13
    cmove   %eax, %r15d
    mov     %r14, %r12
    FRAME_EXPECT
    FRAME_EXPECT_VALUE CF_R15, $0
    /* At the end R12 stands at the end of the calls, or at the first when nothing ran. */
    mov     %r14, %rax
    test    %r15d, %r15d
    cmovnz  %r13, %rax
    FRAME_EXPECT_VALUE CF_R12, %rax
    READ_START
    test    %r15d, %r15d
    jz      .Lsequence_done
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
SPAN_END TimeSequence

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
