// SPDX-License-Identifier: Apache-2.0
/* The example library's moves: the ones a user would compare with the built-in
 * candidates. Each is correct for every overlap. */
#ifndef OSTREL_EXAMPLE_MOVES_H
#define OSTREL_EXAMPLE_MOVES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* rep movsb: forward with the direction flag clear, backward with it set. Needs
 * ERMS to be fast. */
void Move_EX_ERMS_1(const void* source, void* dest, int32_t count);

/* 32-byte AVX2 loads and stores; non-overlapping moves of at least the
 * non-temporal limit store around the caches. Needs AVX2. */
void Move_EX_AVX2_1(const void* source, void* dest, int32_t count);
/* Sets the limit once, before the first move. */
void SetAvx2NonTemporalLimit(size_t bytes);

/* glibc's memmove behind the candidate signature. */
void LibcMemmove(const void* source, void* dest, int32_t count);

#ifdef __cplusplus
}
#endif

#endif
