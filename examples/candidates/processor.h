// SPDX-License-Identifier: Apache-2.0
/* What the example moves need to know about the processor, from CPUID. */
#ifndef OSTREL_EXAMPLE_PROCESSOR_H
#define OSTREL_EXAMPLE_PROCESSOR_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Enhanced rep movsb (ERMS). */
int HasErms(void);
/* AVX2, with the YMM state enabled by the operating system. */
int HasAvx2(void);
/* A quarter of the last-level cache, as glibc has taken since 2.38: moves from
 * there up bypass the caches. 1 MiB when CPUID tells nothing. */
size_t NonTemporalLimitFromCaches(void);

#ifdef __cplusplus
}
#endif

#endif
