/* SPDX-License-Identifier: Apache-2.0 */
    .text
    .globl DirectionFlagIsSet
DirectionFlagIsSet:
    pushfq
    pop     %rax
    shr     $10, %eax
    and     $1, %eax
    ret

    .globl CallThenModesStatus
CallThenModesStatus:
    sub     $8, %rsp
    mov     %rdi, %rax
    xor     %edi, %edi
    xor     %esi, %esi
    xor     %edx, %edx
    call    *%rax
    add     $8, %rsp
    mov     $0x1332, %edi
    mov     $0x1F80, %esi
    xor     %edx, %edx
    jmp     CallingModesStatus

    .section .note.GNU-stack,"",@progbits
