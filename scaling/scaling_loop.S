/* SPDX-License-Identifier: Apache-2.0 */
/* The scaling measurement's batch loops (scaling_loop.h).
 *
 * RunScalingBatch: RBX the move, RBP the source, R12 the destination, R13 the offset,
 * R14 the wrap, R15 the calls left; the count at 8(%rsp), the batch at 0(%rsp).
 * RunSequenceBatch: RBX the move, RBP the base, R12 the next call, R13 the end of the
 * calls, R14 the first call, R15 the calls left; the batch at 0(%rsp).
 * The stack pointer is kept per thread as well, so a candidate that moved it is found
 * and undone. */

#include "platform/loop_frame.inc"

/* The start of both loops' checks, at label 2 where a moved stack pointer jumps:
 * EAX the status, the stack pointer back (64 when it had moved), RDI the batch,
 * the move in RBX (1) and the first pointer in RBP (2). */
.macro BATCH_CHECK_START
    xor     %eax, %eax
    mov     %fs:scaling_stack_pointer@tpoff, %rcx
    cmp     %rcx, %rsp
    je      10f
    or      $64, %eax
    mov     %rcx, %rsp
10: mov     0(%rsp), %rdi
    cmp     0(%rdi), %rbx
    je      4f
    or      $1, %eax
4:  cmp     8(%rdi), %rbp
    je      5f
    or      $2, %eax
.endm

    .section .tbss,"awT",@nobits
    .p2align 3
scaling_stack_pointer:
    .zero 8

    .text
    .p2align 4
    .globl  RunScalingBatch
    .type   RunScalingBatch, @function
RunScalingBatch:
    .cfi_startproc
    LOOP_ENTER
    mov     %rdi, 0(%rsp)
    mov     24(%rdi), %rax
    mov     %rax, 8(%rsp)
    mov     %rsp, %fs:scaling_stack_pointer@tpoff
    mov     0(%rdi), %rbx
    mov     8(%rdi), %rbp
    mov     16(%rdi), %r12
    mov     32(%rdi), %r14
    mov     40(%rdi), %r13
    mov     48(%rdi), %r15

    .p2align 4
1:  lea     (%rbp,%r13), %rdi
    lea     (%r12,%r13), %rsi
    mov     8(%rsp), %rdx
    call    *%rbx
    cmp     %fs:scaling_stack_pointer@tpoff, %rsp
    jne     2f
    add     8(%rsp), %r13
    cmp     %r14, %r13
    jb      3f
    xor     %r13d, %r13d
3:  dec     %r15
    jnz     1b

    /* The checks: every register against what the loop put there. A moved stack
     * pointer ends the loop at once, before the frame is read through it. */
2:  BATCH_CHECK_START
5:  cmp     16(%rdi), %r12
    je      6f
    or      $4, %eax
6:  cmp     32(%rdi), %r14
    je      7f
    or      $16, %eax
7:  test    %r15, %r15
    jz      8f
    or      $32, %eax
8:  cmp     %r14, %r13
    jb      9f
    or      $8, %eax
9:  mov     %r13, 40(%rdi)

    LOOP_LEAVE
    .cfi_endproc
    .size   RunScalingBatch, .-RunScalingBatch

    .p2align 4
    .globl  RunSequenceBatch
    .type   RunSequenceBatch, @function
RunSequenceBatch:
    .cfi_startproc
    LOOP_ENTER
    mov     %rdi, 0(%rsp)
    mov     %rsp, %fs:scaling_stack_pointer@tpoff
    mov     0(%rdi), %rbx
    mov     8(%rdi), %rbp
    mov     16(%rdi), %r14
    mov     24(%rdi), %r13
    shl     $4, %r13
    add     %r14, %r13
    mov     32(%rdi), %r12
    shl     $4, %r12
    add     %r14, %r12
    mov     40(%rdi), %r15

    /* A call is 16 bytes: source offset, destination offset, count. */
    .p2align 4
1:  mov     0(%r12), %edi
    add     %rbp, %rdi
    mov     4(%r12), %esi
    add     %rbp, %rsi
    mov     8(%r12), %edx
    call    *%rbx
    cmp     %fs:scaling_stack_pointer@tpoff, %rsp
    jne     2f
    add     $16, %r12
    cmp     %r13, %r12
    jb      3f
    mov     %r14, %r12
3:  dec     %r15
    jnz     1b

2:  BATCH_CHECK_START
5:  cmp     16(%rdi), %r14
    je      6f
    or      $16, %eax
6:  mov     24(%rdi), %rcx
    shl     $4, %rcx
    add     16(%rdi), %rcx
    cmp     %rcx, %r13
    je      7f
    or      $8, %eax
7:  test    %r15, %r15
    jz      8f
    or      $32, %eax
    /* The next call's index; a broken R12 shows as one the caller did not expect. */
8:  mov     %r12, %rcx
    sub     16(%rdi), %rcx
    sar     $4, %rcx
    mov     %rcx, 32(%rdi)

    LOOP_LEAVE
    .cfi_endproc
    .size   RunSequenceBatch, .-RunSequenceBatch

    .section .note.GNU-stack,"",@progbits
