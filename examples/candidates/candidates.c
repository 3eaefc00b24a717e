// SPDX-License-Identifier: Apache-2.0
/* The example candidate library: the moves of 2026 beside the nineteen. A move
 * the processor cannot run is left out of the list, with a note on stderr. */
#include <ostrel/candidate.h>
#include <stdio.h>

#include "moves.h"
#include "processor.h"

static OstrelCandidate listed[3];

static void Skip(const char* name, const char* instructions) {
    fprintf(stderr, "ostrel examples: %s skipped, the processor lacks %s\n", name, instructions);
}

OSTREL_EXPORT int32_t ostrel_abi_version(void) {
    return OSTREL_ABI_VERSION;
}

OSTREL_EXPORT const OstrelCandidate* ostrel_candidates(int32_t* count) {
    int32_t n = 0;
    if (HasErms()) {
        listed[n++] = (OstrelCandidate){"Move_EX_ERMS_1", Move_EX_ERMS_1};
    } else {
        Skip("Move_EX_ERMS_1", "ERMS (enhanced rep movsb)");
    }
    if (HasAvx2()) {
        SetAvx2NonTemporalLimit(NonTemporalLimitFromCaches());
        listed[n++] = (OstrelCandidate){"Move_EX_AVX2_1", Move_EX_AVX2_1};
    } else {
        Skip("Move_EX_AVX2_1", "AVX2");
    }
    listed[n++] = (OstrelCandidate){"memmove", LibcMemmove};
    *count = n;
    return listed;
}
