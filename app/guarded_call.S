/* SPDX-License-Identifier: Apache-2.0 */
/* The guard around a candidate call, and the check of the modes after calls made
 * without it. Status codes: app/guard_status.h. */
#include "app/call_frame.inc"
#include "platform/process_modes.h"

    .text

/* int CallingModesStatus(uint32_t controlWord, uint32_t mxcsr, int status)
 *
 * Checks the modes a candidate must leave as it found them and restores them:
 * no x87 exception pending, an empty x87 register stack, the direction flag clear,
 * controlWord and mxcsr. Returns status when it is not 0, else the code of the first
 * broken mode. */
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
    mov     %di, 36(%rsp)
    mov     %esi, 40(%rsp)
    mov     %edx, %r9d            /* the first broken duty so far */

    /* A pending exception would fault at the first waiting x87 instruction: only
     * non-waiting ones before it is cleared. */
    fnstsw  %ax
    test    $0x80, %al            /* ES: an unmasked exception is pending */
    jz      .Lno_pending
    fnclex
    mov     $OSTREL_X87_EXCEPTION_PENDING, %eax
    test    %r9d, %r9d
    cmovz   %eax, %r9d
.Lno_pending:
    fnstcw  28(%rsp)
    stmxcsr 32(%rsp)
    fnstenv 0(%rsp)               /* masks every exception: the control word is loaded below */
    movzwl  8(%rsp), %eax         /* tag word: 2 bits a register, 11b = empty */
    mov     %eax, %ecx
    shr     $1, %ecx
    and     %ecx, %eax
    and     $0x5555, %eax         /* one bit for every empty register */
    cmp     $0x5555, %eax
    je      .Lcheck_direction
    /* All eight in use is what an MMX instruction leaves; fewer, x87 values. */
    mov     $OSTREL_MMX_STATE_DIRTY, %ecx
    mov     $OSTREL_X87_STACK_NOT_EMPTY, %edx
    test    %eax, %eax
    cmovnz  %edx, %ecx
    test    %r9d, %r9d
    cmovz   %ecx, %r9d
    fninit

.Lcheck_direction:
    test    $0x400, %r8d
    jz      .Lcheck_control_word
    mov     $OSTREL_DIRECTION_FLAG_SET, %eax
    test    %r9d, %r9d
    cmovz   %eax, %r9d

.Lcheck_control_word:
    movzwl  28(%rsp), %eax
    xor     36(%rsp), %ax
    and     $0xFFBF, %ax          /* bit 6 is reserved and reads as 1 */
    jz      .Lload_control_word
    mov     $OSTREL_CONTROL_WORD_CHANGED, %eax
    test    %r9d, %r9d
    cmovz   %eax, %r9d
.Lload_control_word:
    fldcw   36(%rsp)

    mov     32(%rsp), %eax
    xor     40(%rsp), %eax
    and     $0xFFC0, %eax         /* the control bits; the sticky exception flags may change */
    jz      .Lmodes_done
    ldmxcsr 40(%rsp)
    mov     $OSTREL_MXCSR_CHANGED, %eax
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
 * Calls target(source, dest, count) and returns the first broken duty; the modes are
 * compared with the process's own. Whatever the verdict, the caller gets its own
 * registers, stack pointer and modes back. */
    .globl  GuardedCallStatus
    .type   GuardedCallStatus, @function
GuardedCallStatus:
    .cfi_startproc
    FRAME_ENTER
    mov     %rdi, %rax
    mov     %rsi, %rdi
    mov     %rdx, %rsi
    mov     %ecx, %edx
    call    *%rax
    FRAME_STACK
    FRAME_CHECK                   /* compares and moves leave the direction flag alone */

    /* The stack pointer first, then the fence, then the six registers. */
    mov     %fs:CF_STATUS(%r11), %edx
    mov     %fs:CF_REGISTER(%r11), %ecx
    mov     $OSTREL_REGISTERS_BROKEN, %eax
    test    %edx, %edx
    jnz     .Lguard_stack
    test    %ecx, %ecx
    cmovnz  %eax, %edx
.Lguard_stack:
    mov     $OSTREL_STACK_POINTER_MOVED, %eax
    cmp     $OSTREL_REGISTER_RSP, %ecx
    cmove   %eax, %edx

    mov     $OSTREL_PROCESS_FPU_CONTROL_WORD, %edi
    mov     $OSTREL_PROCESS_MXCSR, %esi
    call    CallingModesStatus
    FRAME_LEAVE
    .cfi_endproc
    .size   GuardedCallStatus, .-GuardedCallStatus

    .section .note.GNU-stack,"",@progbits
