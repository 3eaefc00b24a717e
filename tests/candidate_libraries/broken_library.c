// SPDX-License-Identifier: Apache-2.0
/* One candidate library per CASE_ macro, each wrong in one way (longest_name is right;
   fast_math_constructor and modes_in_entry_point change the modes, and still load;
   folder_, handler_ and thread_constructor change the process state as they load). */
#include <ostrel/candidate.h>
#include <stddef.h>
#include <string.h>

#ifdef CASE_fast_math_constructor
/* What crtfastmath.o does for a library built with -ffast-math: flush to zero and
   denormals are zero. */
__attribute__((constructor)) static void SetFastMath(void) {
    unsigned int mxcsr = 0x9FC0;
    __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
}
#endif

#if defined(CASE_exiting_constructor) || defined(CASE_killing_constructor)
#include <signal.h>
#include <stdlib.h>
/* Start-up code that takes its process down. */
__attribute__((constructor)) static void EndTheProcess(void) {
#ifdef CASE_exiting_constructor
    exit(0);
#else
    raise(SIGKILL);
#endif
}
#endif

#ifdef CASE_folder_constructor
#include <unistd.h>
__attribute__((constructor)) static void ChangeFolder(void) { (void)chdir("/"); }
#endif

#ifdef CASE_handler_constructor
#include <signal.h>
__attribute__((constructor)) static void ResetSegv(void) { signal(SIGSEGV, SIG_DFL); }
#endif

#ifdef CASE_thread_constructor
#include <pthread.h>
#include <unistd.h>
static void* Sleep(void* unused) {
    (void)unused;
    for (;;) pause();
    return NULL;
}
__attribute__((constructor)) static void StartThread(void) {
    pthread_t thread;
    if (pthread_create(&thread, NULL, Sleep, NULL) == 0) pthread_detach(thread);
}
#endif

#ifndef CASE_no_abi_version
OSTREL_EXPORT int32_t ostrel_abi_version(void) {
#ifdef CASE_wrong_abi_version
    return OSTREL_ABI_VERSION + 1;
#else
    return OSTREL_ABI_VERSION;
#endif
}
#endif

#ifndef CASE_no_entry_point
static void Move(const void* source, void* dest, int32_t count) {
    if (count > 0) memmove(dest, source, (size_t)count);
}

/* 63 and 64 characters. */
#define NAME_63 "Move_LONGEST_NAME_ALLOWED_IS_SIXTY_THREE_CHARACTERS_0123456789_"
#define NAME_64 NAME_63 "X"

static const OstrelCandidate list[] = {
#if defined(CASE_null_name)
    {NULL, Move},
#elif defined(CASE_empty_name)
    {"", Move},
#elif defined(CASE_long_name)
    {NAME_64, Move},
#elif defined(CASE_longest_name)
    {NAME_63, Move},
#elif defined(CASE_unprintable_name)
    {"Move_TAB\t1", Move},
#elif defined(CASE_taken_name)
    {"Move_RTL_IA32_1", Move},
#elif defined(CASE_name_taken_in_other_case)
    {"move_rtl_ia32_1", Move},
#elif defined(CASE_twice_listed_in_other_case)
    {"Move_TWICE_1", Move},
    {"MOVE_twice_1", Move},
#elif defined(CASE_trailing_blank)
    {"Move_BLANK_1 ", Move},
#elif defined(CASE_leading_blank)
    {" Move_BLANK_1", Move},
#elif defined(CASE_twice_listed_name)
    {"Move_TWICE_1", Move},
    {"Move_TWICE_1", Move},
#elif defined(CASE_null_function)
    {"Move_OK_1", Move},
    {"Move_NULL_1", NULL},
#else
    {"Move_OK_1", Move},
#endif
};

OSTREL_EXPORT const OstrelCandidate* ostrel_candidates(int32_t* count) {
#if defined(CASE_too_many)
    *count = OSTREL_MAX_CANDIDATES + 1;
#elif defined(CASE_negative_count)
    *count = -1;
#elif defined(CASE_null_list)
    *count = 1;
    return NULL;
#elif defined(CASE_hanging_entry_point)
    (void)count;
    for (;;) __asm__ volatile("pause");
#elif defined(CASE_modes_in_entry_point)
    /* The x87 unit as fninit leaves it, and the direction flag set on return. */
    __asm__ volatile("fninit");
    *count = (int32_t)(sizeof list / sizeof list[0]);
    __asm__ volatile("std");
    return list;
#elif defined(CASE_faulting_entry_point)
    /* A real fault at address 0, in assembly: a null load in C would be undefined
       behaviour, which the sanitizer build stops at before the processor does. */
    int32_t value;
    __asm__ volatile("movl 0, %0" : "=r"(value));
    *count = value;
#else
    *count = (int32_t)(sizeof list / sizeof list[0]);
#endif
    return list;
}
#endif
