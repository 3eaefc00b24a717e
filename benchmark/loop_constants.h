// SPDX-License-Identifier: Apache-2.0
/* The constants that the assembly of the timed loops shares with the C++ code: plain
 * macros, so that the assembler reads the same header. */
#pragma once
/* Bytes moved per repetition of sub-benchmark 3, the measured and the competing move
 * together. */
#define OSTREL_SUB3_BYTES_PER_RUN 2000000
/* Start positions relative to a 64-byte boundary in sub-benchmark 4. */
#define OSTREL_SUB4_START_POSITIONS 64
/* Source and destination offsets past an aligned start, interleaved in sub-benchmarks
 * 1 and 4. */
#define OSTREL_MISALIGNMENTS 0, 1, 2, 4, 8
