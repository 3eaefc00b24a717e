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

    .section .note.GNU-stack,"",@progbits
