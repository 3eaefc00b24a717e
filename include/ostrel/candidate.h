// SPDX-License-Identifier: Apache-2.0
/* What a candidate library exports, so that Ostrel validates and benchmarks its
 * moves beside the built-in ones. Plain C; usable from C++ as well.
 *
 * A candidate library is a shared object (cc -shared -fPIC) that defines two
 * functions with C linkage:
 *
 *   int32_t ostrel_abi_version(void);
 *       Returns OSTREL_ABI_VERSION as this header defines it. Ostrel refuses a
 *       library built against another version.
 *
 *   const OstrelCandidate* ostrel_candidates(int32_t* count);
 *       Stores the number of candidates in *count and returns the first of them.
 *       Called once, when the library is loaded; the list must stay valid while
 *       the library is loaded. A library may leave out a move the processor
 *       cannot run (check CPUID here) and list fewer, or none.
 *
 * Each candidate has
 *   - a name: 1 to OSTREL_MAX_NAME_LENGTH printable ASCII characters (space to
 *     tilde), not the name of any other candidate, built-in or loaded;
 *   - a function of type OstrelMoveFunction, not null.
 * A library lists at most OSTREL_MAX_CANDIDATES candidates. A library that breaks
 * any of these rules is not loaded at all.
 *
 * The move contract: copy count bytes from source to dest as if through a
 * temporary buffer, so that every overlap is correct; a count of zero or less
 * does nothing; write nothing outside the count destination bytes; keep the
 * callee-saved registers of the System V x86-64 ABI (rbx, rbp, r12 to r15) and
 * leave the MMX state empty (emms). Moves keep no state between calls.
 *
 * The library needs nothing else of Ostrel than this header, and Ostrel never
 * unloads a library it has taken.
 * OSTREL_EXPORT_CANDIDATES(array) defines both functions for a static array:
 *
 *   #include <ostrel/candidate.h>
 *   #include <string.h>
 *   static void my_move(const void* s, void* d, int32_t n) { if (n > 0) memmove(d, s, (size_t)n); }
 *   static const OstrelCandidate my_list[] = {{"Move_MY_C_1", my_move}};
 *   OSTREL_EXPORT_CANDIDATES(my_list)
 */
#ifndef OSTREL_CANDIDATE_H
#define OSTREL_CANDIDATE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define OSTREL_ABI_VERSION 1
#define OSTREL_MAX_NAME_LENGTH 63
#define OSTREL_MAX_CANDIDATES 64

typedef void (*OstrelMoveFunction)(const void* source, void* dest, int32_t count);

typedef struct OstrelCandidate {
    const char* name;
    OstrelMoveFunction function;
} OstrelCandidate;

/* The names Ostrel looks up in a library. */
#define OSTREL_ABI_VERSION_SYMBOL "ostrel_abi_version"
#define OSTREL_CANDIDATES_SYMBOL "ostrel_candidates"

typedef int32_t (*OstrelAbiVersionFunction)(void);
typedef const OstrelCandidate* (*OstrelCandidatesFunction)(int32_t* count);

#if defined(__GNUC__)
#define OSTREL_EXPORT __attribute__((visibility("default")))
#else
#define OSTREL_EXPORT
#endif

/* The two entry points a candidate library defines. */
OSTREL_EXPORT int32_t ostrel_abi_version(void);
OSTREL_EXPORT const OstrelCandidate* ostrel_candidates(int32_t* count);

#ifdef __cplusplus
#define OSTREL_EXTERN_C extern "C"
#else
#define OSTREL_EXTERN_C
#endif

/* Defines ostrel_abi_version and ostrel_candidates for a static array of candidates. */
#define OSTREL_EXPORT_CANDIDATES(array)                                                      \
    OSTREL_EXTERN_C OSTREL_EXPORT int32_t ostrel_abi_version(void) {                         \
        return OSTREL_ABI_VERSION;                                                           \
    }                                                                                        \
    OSTREL_EXTERN_C OSTREL_EXPORT const OstrelCandidate* ostrel_candidates(int32_t* count) { \
        *count = (int32_t)(sizeof(array) / sizeof((array)[0]));                              \
        return (array);                                                                      \
    }

#ifdef __cplusplus
}
#endif

#endif /* OSTREL_CANDIDATE_H */
