/* int GuardedCallStatus(MoveFunction target, const void* source, void* dest, int32_t count)
 *
 * Calls target(source, dest, count) and checks the System V duties a hand-written
 * move can break without corrupting data:
 *   returns 1 when RBX, RBP or R12 to R15 differ after the call,
 *           2 when they are intact but all eight x87 registers are tagged in use
 *             (EMMS missing),
 *           0 otherwise.
 * The caller always gets its own registers back, and the x87 unit is left empty
 * with control word 0x1332 whenever it was found dirty.
 */
    .text
    .globl  GuardedCallStatus
    .type   GuardedCallStatus, @function
GuardedCallStatus:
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
    /* 0..47: values to compare; 48..75: x87 environment; keeps RSP 16-byte aligned. */
    sub     $88, %rsp
    .cfi_adjust_cfa_offset 88
    mov     %rbx, 0(%rsp)
    mov     %rbp, 8(%rsp)
    mov     %r12, 16(%rsp)
    mov     %r13, 24(%rsp)
    mov     %r14, 32(%rsp)
    mov     %r15, 40(%rsp)

    mov     %rdi, %rax
    mov     %rsi, %rdi
    mov     %rdx, %rsi
    mov     %ecx, %edx
    call    *%rax

    xor     %eax, %eax
    cmp     0(%rsp), %rbx
    jne     .Lregisters_broken
    cmp     8(%rsp), %rbp
    jne     .Lregisters_broken
    cmp     16(%rsp), %r12
    jne     .Lregisters_broken
    cmp     24(%rsp), %r13
    jne     .Lregisters_broken
    cmp     32(%rsp), %r14
    jne     .Lregisters_broken
    cmp     40(%rsp), %r15
    je      .Lcheck_x87
.Lregisters_broken:
    mov     $1, %eax
.Lcheck_x87:
    mov     %eax, %r12d           /* R12 is restored from the stack below */

    /* Fast path: an empty ST(0) (FXAM: C3=1, C2=0, C0=1) means the stack is not full. */
    fxam
    fnstsw  %ax
    and     $0x4500, %ax
    cmp     $0x4100, %ax
    je      .Lclean
    fnstenv 48(%rsp)
    fldcw   48(%rsp)              /* FNSTENV masked every exception: load the word back */
    movzwl  56(%rsp), %eax        /* tag word: 2 bits a register, 11b = empty */
    mov     %eax, %ecx
    shr     $1, %ecx
    and     %ecx, %eax
    and     $0x5555, %eax
    jnz     .Lclean
    emms
    fninit
    movw    $0x1332, 48(%rsp)
    fldcw   48(%rsp)
    /* The register message wins when both duties are broken. */
    mov     $2, %eax
    test    %r12d, %r12d
    cmovnz  %r12d, %eax
    jmp     .Ldone
.Lclean:
    mov     %r12d, %eax

.Ldone:
    add     $88, %rsp
    .cfi_adjust_cfa_offset -88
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
    .size   GuardedCallStatus, .-GuardedCallStatus

    .section .note.GNU-stack,"",@progbits
