// SPDX-License-Identifier: Apache-2.0
/* A candidate library with one bug: its move crashes above 64 bytes. */
#include <ostrel/candidate.h>
#include <stdint.h>

static void CrashesAbove64(const void* source, void* dest, int32_t count) {
    const unsigned char* from = source;
    unsigned char* to = dest;
    if (count > 64) to = (unsigned char*)(uintptr_t)16; /* nowhere */
    if (to < from) {
        for (int32_t i = 0; i < count; ++i) to[i] = from[i];
    } else {
        for (int32_t i = count - 1; i >= 0; --i) to[i] = from[i];
    }
}

static const OstrelCandidate list[] = {{"Move_FAULTY_1", CrashesAbove64}};
OSTREL_EXPORT_CANDIDATES(list)
