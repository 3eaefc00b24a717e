/* SPDX-License-Identifier: Apache-2.0 */
/* Move routines that break the calling convention on purpose, for the guard tests. */
    .text
    .globl BreaksRbx
BreaksRbx:
    mov     $0x1234, %rbx
    ret

    .globl BreaksRbp
BreaksRbp:
    mov     $0x1234, %rbp
    ret

    .globl BreaksR12
BreaksR12:
    mov     $0x1234, %r12
    ret

    .globl BreaksR15
BreaksR15:
    not     %r15
    ret

    .globl LeavesMmxDirty
LeavesMmxDirty:
    movd    %edx, %mm0
    ret

    .globl BreaksRbxAndLeavesMmxDirty
BreaksRbxAndLeavesMmxDirty:
    movd    %edx, %mm0
    xor     %rbx, %rbx
    ret

    .globl UsesMmxCleanly
UsesMmxCleanly:
    movd    %edx, %mm0
    emms
    ret

    .globl LeavesDirectionFlagSet
LeavesDirectionFlagSet:
    std
    ret

    .globl ChangesControlWord
ChangesControlWord:
    sub     $8, %rsp
    movw    $0x0C7F, (%rsp)
    fldcw   (%rsp)
    add     $8, %rsp
    ret

    .globl ChangesMxcsr
ChangesMxcsr:
    sub     $8, %rsp
    movl    $0xFF80, (%rsp)
    ldmxcsr (%rsp)
    add     $8, %rsp
    ret

    /* Only a sticky exception flag of MXCSR changes (inexact result): allowed. */
    .globl RaisesMaskedSseInexact
RaisesMaskedSseInexact:
    mov     $1, %eax
    cvtsi2ss %eax, %xmm0
    mov     $3, %eax
    cvtsi2ss %eax, %xmm1
    divss   %xmm1, %xmm0
    ret

    .globl BreaksRbxAndLeavesDirectionFlagSet
BreaksRbxAndLeavesDirectionFlagSet:
    xor     %rbx, %rbx
    std
    ret

    .globl LeavesMmxDirtyAndEveryModeChanged
LeavesMmxDirtyAndEveryModeChanged:
    sub     $8, %rsp
    movw    $0x0C7F, (%rsp)
    fldcw   (%rsp)
    movl    $0xFF80, (%rsp)
    ldmxcsr (%rsp)
    add     $8, %rsp
    movd    %edx, %mm0
    std
    ret

    .globl LeavesDirectionFlagSetAndModesChanged
LeavesDirectionFlagSetAndModesChanged:
    sub     $8, %rsp
    movw    $0x0C7F, (%rsp)
    fldcw   (%rsp)
    movl    $0xFF80, (%rsp)
    ldmxcsr (%rsp)
    add     $8, %rsp
    std
    ret

    .globl ChangesControlWordAndMxcsr
ChangesControlWordAndMxcsr:
    sub     $8, %rsp
    movw    $0x0C7F, (%rsp)
    fldcw   (%rsp)
    movl    $0xFF80, (%rsp)
    ldmxcsr (%rsp)
    add     $8, %rsp
    ret

    /* May change the argument and scratch registers freely. */
    .globl ChangesScratchRegisters
ChangesScratchRegisters:
    xor     %rdi, %rdi
    xor     %rsi, %rsi
    mov     $1, %r8
    mov     $2, %r11
    ret

/* int GuardKeepsCallerRegisters(MoveFunction target)
 * Loads marks into RBX, RBP and R12 to R15, runs GuardedCallStatus(target, 0, 0, 0)
 * and returns 1 when every mark is still there afterwards. */
    .globl GuardKeepsCallerRegisters
GuardKeepsCallerRegisters:
    push    %rbx
    push    %rbp
    push    %r12
    push    %r13
    push    %r14
    push    %r15
    sub     $8, %rsp
    mov     $0x1111, %rbx
    mov     $0x2222, %rbp
    mov     $0x3333, %r12
    mov     $0x4444, %r13
    mov     $0x5555, %r14
    mov     $0x6666, %r15
    xor     %esi, %esi
    xor     %edx, %edx
    xor     %ecx, %ecx
    call    GuardedCallStatus
    xor     %eax, %eax
    cmp     $0x1111, %rbx
    jne     1f
    cmp     $0x2222, %rbp
    jne     1f
    cmp     $0x3333, %r12
    jne     1f
    cmp     $0x4444, %r13
    jne     1f
    cmp     $0x5555, %r14
    jne     1f
    cmp     $0x6666, %r15
    jne     1f
    mov     $1, %eax
1:
    add     $8, %rsp
    pop     %r15
    pop     %r14
    pop     %r13
    pop     %r12
    pop     %rbp
    pop     %rbx
    ret

    .section .note.GNU-stack,"",@progbits
