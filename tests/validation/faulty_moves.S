/* SPDX-License-Identifier: Apache-2.0 */
/* Moves that get overlaps or the calling convention wrong on purpose. Written in
 * assembly so that the compiler cannot turn the byte loops into library calls. */
    .text

/* Copies byte by byte from the lowest address up, whatever the overlap. */
    .globl ForwardByteCopy
ForwardByteCopy:
    movslq  %edx, %rdx
    xor     %eax, %eax
    test    %rdx, %rdx
    jle     2f
1:  movzbl  (%rdi,%rax), %ecx
    movb    %cl, (%rsi,%rax)
    inc     %rax
    cmp     %rdx, %rax
    jne     1b
2:  ret

/* Copies byte by byte from the highest address down, whatever the overlap. */
    .globl BackwardByteCopy
BackwardByteCopy:
    movslq  %edx, %rdx
    test    %rdx, %rdx
    jle     2f
1:  dec     %rdx
    movzbl  (%rdi,%rdx), %ecx
    movb    %cl, (%rsi,%rdx)
    jnz     1b
2:  ret

/* Correct moves that first read the byte just past the source, or the one before
 * it, for every count from 0 up. */
    .globl ReadsOneBytePastTheSource
ReadsOneBytePastTheSource:
    test    %edx, %edx
    js      1f
    movslq  %edx, %rax
    movzbl  (%rdi,%rax), %eax
1:  jmp     Move_RTL_IA32_1

    .globl ReadsOneByteBeforeTheSource
ReadsOneByteBeforeTheSource:
    test    %edx, %edx
    js      1f
    movzbl  -1(%rdi), %eax
1:  jmp     Move_RTL_IA32_1

/* A correct move, except that a count of 0 or less changes RBX. */
    .globl BreaksRbxOnTrivialCount
BreaksRbxOnTrivialCount:
    test    %edx, %edx
    jg      1f
    mov     $0x1234, %rbx
    ret
1:  jmp     Move_RTL_IA32_1

/* A correct move, except that a count of 0 or less leaves the MMX state dirty. */
    .globl LeavesMmxDirtyOnTrivialCount
LeavesMmxDirtyOnTrivialCount:
    test    %edx, %edx
    jg      1f
    movd    %edx, %mm0
    ret
1:  jmp     Move_RTL_IA32_1

/* A correct move that returns with every callee-saved register changed. */
    .globl BreaksEveryPreservedRegister
BreaksEveryPreservedRegister:
    sub     $8, %rsp
    call    Move_RTL_IA32_1
    add     $8, %rsp
    mov     $0x11, %rbx
    mov     $0x22, %rbp
    mov     $0x33, %r12
    mov     $0x44, %r13
    mov     $0x55, %r14
    mov     $0x66, %r15
    ret

/* Correct moves that then break one duty of the calling convention each. */
    .globl MoveLeavingMmxDirty
MoveLeavingMmxDirty:
    sub     $8, %rsp
    call    Move_RTL_IA32_1
    add     $8, %rsp
    movd    %eax, %mm0
    ret

    .globl MoveLeavingDirectionFlagSet
MoveLeavingDirectionFlagSet:
    sub     $8, %rsp
    call    Move_RTL_IA32_1
    add     $8, %rsp
    std
    ret

    .globl MoveClobberingRbp
MoveClobberingRbp:
    sub     $8, %rsp
    call    Move_RTL_IA32_1
    add     $8, %rsp
    mov     $0x5A5A, %rbp
    ret

    .globl MoveChangingControlWord
MoveChangingControlWord:
    sub     $8, %rsp
    call    Move_RTL_IA32_1
    movw    $0x0C7F, (%rsp)
    fldcw   (%rsp)
    add     $8, %rsp
    ret

    .globl MoveChangingMxcsr
MoveChangingMxcsr:
    sub     $8, %rsp
    call    Move_RTL_IA32_1
    movl    $0xFF80, (%rsp)
    ldmxcsr (%rsp)
    add     $8, %rsp
    ret

/* Faults of the candidate itself. */
    .globl NeverReturns
NeverReturns:
1:  pause
    jmp     1b

    .globl ExecutesIllegalInstruction
ExecutesIllegalInstruction:
    ud2

    /* 1 / 0 with zero-divide unmasked: the fault arrives at the FWAIT. */
    .globl DividesByZeroOnTheX87
DividesByZeroOnTheX87:
    fld1
    fldz
    fdivrp  %st, %st(1)
    fwait
    ret

    .globl SmashesItsReturnAddress
SmashesItsReturnAddress:
    movq    $16, (%rsp)
    ret

    .globl ZeroesTheStackPointer
ZeroesTheStackPointer:
    xor     %esp, %esp
    ret

/* Correct moves that return with RSP moved up by 8 ... 72 bytes (ret $N). */
    .irp n, 8, 16, 24, 32, 40, 48, 56, 64, 72
    .globl ReturnsWithStackMoved\n
ReturnsWithStackMoved\n:
    sub     $8, %rsp
    call    Move_RTL_IA32_1
    add     $8, %rsp
    ret     $\n
    .endr

/* Correct moves that leave one value on the x87 stack, or an unmasked x87 division by
 * zero pending (no FWAIT follows: it would fault at the next waiting x87 instruction). */
    .globl MoveLeavingAnX87Value
MoveLeavingAnX87Value:
    sub     $8, %rsp
    call    Move_RTL_IA32_1
    add     $8, %rsp
    fld1
    ret

    .globl MoveLeavingAnX87ExceptionPending
MoveLeavingAnX87ExceptionPending:
    sub     $8, %rsp
    call    Move_RTL_IA32_1
    add     $8, %rsp
    fld1
    fldz
    fdivrp  %st, %st(1)
    ret

    .globl CallsAbort
CallsAbort:
    sub     $8, %rsp
    call    abort@PLT

    .globl HitsABreakpoint
HitsABreakpoint:
    int3
    ret

/* A correct move that then writes smashBytes (a multiple of 8) over the stack just above
 * its return address: zeros (smashFill 0), a pattern (1) or random bytes (2). */
    .data
    .globl smashBytes, smashFill
smashBytes: .long 64
smashFill:  .long 0
    .text
    .globl SmashesAboveItsReturnAddress
SmashesAboveItsReturnAddress:
    sub     $8, %rsp
    call    Move_RTL_IA32_1
    add     $8, %rsp
    mov     smashBytes(%rip), %ecx
    shr     $3, %ecx
    lea     8(%rsp), %rdi
    xor     %eax, %eax
    cmpl    $1, smashFill(%rip)
    jb      2f
    movabs  $0x0123456789ABCDEF, %rax
    je      2f
    rdtsc
    shl     $32, %rdx
    or      %rdx, %rax
1:  mov     %rax, %rdx            /* xorshift64 */
    shl     $13, %rdx
    xor     %rdx, %rax
    mov     %rax, %rdx
    shr     $7, %rdx
    xor     %rdx, %rax
    mov     %rax, %rdx
    shl     $17, %rdx
    xor     %rdx, %rax
    mov     %rax, (%rdi)
    add     $8, %rdi
    sub     $1, %ecx
    jnz     1b
    ret
2:  rep stosq
    ret

/* The same with 64 zeros, 128 bytes of a pattern, random bytes over 8 ... 128 bytes. */
    .globl SmashesZeros, SmashesAPattern, SmashesRandomBytes
SmashesZeros:
    movl    $64, smashBytes(%rip)
    movl    $0, smashFill(%rip)
    jmp     SmashesAboveItsReturnAddress
SmashesAPattern:
    movl    $128, smashBytes(%rip)
    movl    $1, smashFill(%rip)
    jmp     SmashesAboveItsReturnAddress
SmashesRandomBytes:
    push    %rdx
    rdtsc
    and     $15, %eax
    lea     8(,%rax,8), %eax
    mov     %eax, smashBytes(%rip)
    pop     %rdx
    movl    $2, smashFill(%rip)
    jmp     SmashesAboveItsReturnAddress

/* Correct moves that break one duty at their first call after timedSpanArmed was set (the
 * tests set it when a timed span reads its start count): a loop register, the count, the
 * stack pointer (by 16), the stack above the return address, or never return. */
    .data
    .globl timedSpanArmed
timedSpanArmed: .byte 0
    .text
.macro ARMED_ONLY
    cmpb    $0, timedSpanArmed(%rip)
    je      Move_RTL_IA32_1
    movb    $0, timedSpanArmed(%rip)
.endm

    .globl BreaksR12InTimedSpans
BreaksR12InTimedSpans:
    ARMED_ONLY
    add     $1, %r12
    jmp     Move_RTL_IA32_1

    .globl GrowsTheCountInTimedSpans
GrowsTheCountInTimedSpans:
    ARMED_ONLY
    add     $1, %rbp
    jmp     Move_RTL_IA32_1

    .globl MovesTheStackInTimedSpans
MovesTheStackInTimedSpans:
    ARMED_ONLY
    sub     $8, %rsp
    call    Move_RTL_IA32_1
    add     $8, %rsp
    ret     $16

    .globl SmashesTheStackInTimedSpans
SmashesTheStackInTimedSpans:
    ARMED_ONLY
    jmp     SmashesZeros

    .globl HangsInTimedSpans
HangsInTimedSpans:
    ARMED_ONLY
    jmp     NeverReturns

/* A correct move that changes RBX when the destination is odd: the first call of every
 * timed span has an even one. */
    .globl BreaksRbxToAnOddDestination
BreaksRbxToAnOddDestination:
    test    $1, %sil
    jz      Move_RTL_IA32_1
    mov     $0x5A5A, %rbx
    jmp     Move_RTL_IA32_1

/* A correct move that changes RBX when breakPredicate(source, dest, count) is not 0. */
    .globl BreaksRbxWhenAsked
BreaksRbxWhenAsked:
    push    %rdi
    push    %rsi
    push    %rdx
    call    *breakPredicate(%rip)
    pop     %rdx
    pop     %rsi
    pop     %rdi
    test    %eax, %eax
    jz      Move_RTL_IA32_1
    mov     $0x5A5A, %rbx
    jmp     Move_RTL_IA32_1

    .section .note.GNU-stack,"",@progbits
