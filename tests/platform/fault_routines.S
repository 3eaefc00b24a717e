/* SPDX-License-Identifier: Apache-2.0 */
/* Routines that fault on purpose, for the fault trap tests. */
    .text
    .globl ReadInvalidAddress
ReadInvalidAddress:
    mov     16, %rax
    ret

    .globl ExecuteIllegalInstruction
ExecuteIllegalInstruction:
    ud2
    ret

    /* 1 / 0 with zero-divide unmasked: the fault arrives at the FWAIT. */
    .globl RaiseX87ZeroDivide
RaiseX87ZeroDivide:
    fld1
    fldz
    fdivrp  %st, %st(1)
    fwait
    ret

    /* Never returns: the watchdog's business. */
    .globl SpinForever
SpinForever:
1:  pause
    jmp     1b

    /* Faults with RSP = 0: only an alternate signal stack can take the signal. */
    .globl FaultWithoutAStack
FaultWithoutAStack:
    xor     %esp, %esp
    mov     16, %rax
    ret

    /* The stack pointer on an unmapped page: the fault can only be handled on an
       alternate stack. The trap's return restores the stack pointer. */
    .globl RuinStackPointer
RuinStackPointer:
    mov     $16, %rsp
    push    %rax
    ret

    .globl HitBreakpoint
HitBreakpoint:
    int3
    ret

    .section .note.GNU-stack,"",@progbits
