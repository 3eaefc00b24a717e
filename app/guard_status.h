// SPDX-License-Identifier: Apache-2.0
/* The verdicts of the guarded call and of the checks after a timed span, in the order
 * in which they are reported when several duties are broken. Plain macros, so that the
 * assembler reads the same header as the C++ code. */
#pragma once
#define OSTREL_GUARD_PASSED 0
#define OSTREL_STACK_POINTER_MOVED 1
#define OSTREL_FRAME_SMASHED 2
#define OSTREL_REGISTERS_BROKEN 3
#define OSTREL_X87_EXCEPTION_PENDING 4
#define OSTREL_MMX_STATE_DIRTY 5
#define OSTREL_X87_STACK_NOT_EMPTY 6
#define OSTREL_DIRECTION_FLAG_SET 7
#define OSTREL_CONTROL_WORD_CHANGED 8
#define OSTREL_MXCSR_CHANGED 9

/* The registers a check after a timed span names: 1 to 6 RBX, RBP, R12 to R15, 7 RSP. */
#define OSTREL_REGISTER_RSP 7
