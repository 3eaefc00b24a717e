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

    .section .note.GNU-stack,"",@progbits
