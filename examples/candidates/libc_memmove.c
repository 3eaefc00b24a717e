// SPDX-License-Identifier: Apache-2.0
#include <string.h>

#include "moves.h"

/* As close to glibc's own as the candidate signature allows: the arguments swapped, the
 * count widened (one below 0, which must move nothing, to 0, without a branch) and a
 * jump to memmove, through the GOT where this file is built with -fno-plt. */
void LibcMemmove(const void* source, void* dest, int32_t count) {
    memmove(dest, source, count > 0 ? (size_t)count : 0);
}
