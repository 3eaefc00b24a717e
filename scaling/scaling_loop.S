/* The scaling measurement's batch loop (scaling_loop.h).
 *
 * RBX the move, RBP the source, R12 the destination, R13 the offset, R14 the wrap,
 * R15 the calls left; the count at 8(%rsp), the batch at 0(%rsp). The stack pointer
 * is kept per thread as well, so a candidate that moved it is found and undone. */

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
    push    %rbx
    .cfi_adjust_cfa_offset 8
    .cfi_rel_offset rbx, 0
    push    %rbp
    .cfi_adjust_cfa_offset 8
    .cfi_rel_offset rbp, 0
    push    %r12
    .cfi_adjust_cfa_offset 8
    .cfi_rel_offset r12, 0
    push    %r13
    .cfi_adjust_cfa_offset 8
    .cfi_rel_offset r13, 0
    push    %r14
    .cfi_adjust_cfa_offset 8
    .cfi_rel_offset r14, 0
    push    %r15
    .cfi_adjust_cfa_offset 8
    .cfi_rel_offset r15, 0
    sub     $24, %rsp
    .cfi_adjust_cfa_offset 24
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
2:  xor     %eax, %eax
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

    add     $24, %rsp
    .cfi_adjust_cfa_offset -24
    pop     %r15
    .cfi_adjust_cfa_offset -8
    pop     %r14
    .cfi_adjust_cfa_offset -8
    pop     %r13
    .cfi_adjust_cfa_offset -8
    pop     %r12
    .cfi_adjust_cfa_offset -8
    pop     %rbp
    .cfi_adjust_cfa_offset -8
    pop     %rbx
    .cfi_adjust_cfa_offset -8
    ret
    .cfi_endproc
    .size   RunScalingBatch, .-RunScalingBatch

    .section .note.GNU-stack,"",@progbits
