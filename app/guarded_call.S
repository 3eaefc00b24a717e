/* The guard around a candidate call, and the check of the modes after a span of
 * direct calls. Status codes, in the order of precedence:
 *   1 RBX, RBP or R12 to R15 differ after the call,
 *   2 all eight x87 registers are tagged in use (EMMS missing),
 *   3 the direction flag is set,
 *   4 the x87 control word differs from the expected one,
 *   5 the MXCSR control bits differ from the expected ones,
 *   0 none.
 */
    .text

/* int CallingModesStatus(uint32_t controlWord, uint32_t mxcsr, int status)
 *
 * Checks the modes a candidate must leave as it found them and restores them:
 * direction flag clear, an empty x87 unit when it was found full, controlWord and
 * mxcsr loaded again when they differ. Returns status when it is not 0, else the
 * code of the first broken mode. */
    .globl  CallingModesStatus
    .type   CallingModesStatus, @function
CallingModesStatus:
    .cfi_startproc
    pushfq                        /* nothing since the candidate changed the direction flag */
    .cfi_adjust_cfa_offset 8
    pop     %r8
    .cfi_adjust_cfa_offset -8
    cld
    /* 0..27: x87 environment; 28: control word found; 32: MXCSR found;
     * 36: expected control word; 40: expected MXCSR. */
    sub     $48, %rsp
    .cfi_adjust_cfa_offset 48
    fnstcw  28(%rsp)
    stmxcsr 32(%rsp)
    mov     %di, 36(%rsp)
    mov     %esi, 40(%rsp)
    mov     %edx, %r9d            /* the first broken duty so far */

    /* Fast path: an empty ST(0) (FXAM: C3=1, C2=0, C0=1) means the stack is not full. */
    fxam
    fnstsw  %ax
    and     $0x4500, %ax
    cmp     $0x4100, %ax
    je      .Lcheck_direction
    fnstenv 0(%rsp)
    fldcw   0(%rsp)               /* FNSTENV masked every exception: load the word back */
    movzwl  8(%rsp), %eax         /* tag word: 2 bits a register, 11b = empty */
    mov     %eax, %ecx
    shr     $1, %ecx
    and     %ecx, %eax
    and     $0x5555, %eax
    jnz     .Lcheck_direction
    emms
    fninit
    fldcw   36(%rsp)
    mov     $2, %eax
    test    %r9d, %r9d
    cmovz   %eax, %r9d

.Lcheck_direction:
    test    $0x400, %r8d
    jz      .Lcheck_control_word
    mov     $3, %eax
    test    %r9d, %r9d
    cmovz   %eax, %r9d

.Lcheck_control_word:
    movzwl  28(%rsp), %eax
    xor     36(%rsp), %ax
    and     $0xFFBF, %ax          /* bit 6 is reserved and reads as 1 */
    jz      .Lcheck_mxcsr
    fnclex                        /* no pending exception may fault under the restored word */
    fldcw   36(%rsp)
    mov     $4, %eax
    test    %r9d, %r9d
    cmovz   %eax, %r9d

.Lcheck_mxcsr:
    mov     32(%rsp), %eax
    xor     40(%rsp), %eax
    and     $0xFFC0, %eax         /* the control bits; the sticky exception flags may change */
    jz      .Lmodes_done
    ldmxcsr 40(%rsp)
    mov     $5, %eax
    test    %r9d, %r9d
    cmovz   %eax, %r9d

.Lmodes_done:
    mov     %r9d, %eax
    add     $48, %rsp
    .cfi_adjust_cfa_offset -48
    ret
    .cfi_endproc
    .size   CallingModesStatus, .-CallingModesStatus

/* int GuardedCallStatus(MoveFunction target, const void* source, void* dest, int32_t count)
 *
 * Calls target(source, dest, count) and returns the first broken duty, the modes
 * being compared with those at the call. Whatever the verdict, the caller gets its
 * own registers and modes back. */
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
    /* 0..47: values to compare; 48: control word at the call; 52: MXCSR at the
     * call. Keeps RSP 16-byte aligned at the call. */
    sub     $56, %rsp
    .cfi_adjust_cfa_offset 56
    mov     %rbx, 0(%rsp)
    mov     %rbp, 8(%rsp)
    mov     %r12, 16(%rsp)
    mov     %r13, 24(%rsp)
    mov     %r14, 32(%rsp)
    mov     %r15, 40(%rsp)
    movl    $0, 48(%rsp)
    fnstcw  48(%rsp)
    stmxcsr 52(%rsp)

    mov     %rdi, %rax
    mov     %rsi, %rdi
    mov     %rdx, %rsi
    mov     %ecx, %edx
    call    *%rax

    xor     %edx, %edx            /* compares and moves leave the direction flag alone */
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
    je      .Lcheck_modes
.Lregisters_broken:
    mov     $1, %edx
.Lcheck_modes:
    mov     48(%rsp), %edi
    mov     52(%rsp), %esi
    call    CallingModesStatus

    add     $56, %rsp
    .cfi_adjust_cfa_offset -56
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
