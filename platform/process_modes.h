// SPDX-License-Identifier: Apache-2.0
/* The x87 control word and MXCSR the whole process runs with, as plain macros for the
 * assembler and the C++ code alike: 64-bit precision, round to nearest,
 * invalid/zero-divide/overflow unmasked; every SSE exception masked. */
#pragma once
#define OSTREL_PROCESS_FPU_CONTROL_WORD 0x1332
#define OSTREL_PROCESS_MXCSR 0x1F80
