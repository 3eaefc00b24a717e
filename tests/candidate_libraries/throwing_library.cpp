// SPDX-License-Identifier: Apache-2.0
// A candidate library whose entry point throws: a standard exception, or an int.
#include <ostrel/candidate.h>

#include <stdexcept>

namespace {
void Move(const void*, void*, int32_t) {}
const OstrelCandidate list[] = {{"Move_THROWS_1", Move}};
}  // namespace

extern "C" OSTREL_EXPORT int32_t ostrel_abi_version(void) { return OSTREL_ABI_VERSION; }

extern "C" OSTREL_EXPORT const OstrelCandidate* ostrel_candidates(int32_t* count) {
    *count = 1;
#ifdef CASE_throws_exception
    throw std::runtime_error("no processor for me");
#else
    throw 42;
#endif
    return list;
}
