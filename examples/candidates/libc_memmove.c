// SPDX-License-Identifier: Apache-2.0
#include <string.h>

#include "moves.h"

void LibcMemmove(const void* source, void* dest, int32_t count) {
    if (count > 0) memmove(dest, source, (size_t)count);
}
