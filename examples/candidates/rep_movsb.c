// SPDX-License-Identifier: Apache-2.0
#include "moves.h"

void Move_EX_ERMS_1(const void* source, void* dest, int32_t count) {
    if (count <= 0) return;
    size_t n = (size_t)count;
    const unsigned char* from = source;
    unsigned char* to = dest;
    if ((uintptr_t)to - (uintptr_t)from >= n) {
        /* The destination does not start inside the source: forward is safe. */
        __asm__ volatile("rep movsb" : "+S"(from), "+D"(to), "+c"(n) : : "memory");
    } else {
        from += n - 1;
        to += n - 1;
        __asm__ volatile("std\n\trep movsb\n\tcld" : "+S"(from), "+D"(to), "+c"(n) : : "memory");
    }
}
