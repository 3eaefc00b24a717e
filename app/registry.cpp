// SPDX-License-Identifier: Apache-2.0
#include "app/registry.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace ostrel {

namespace {

// Keeps one process-wide list of named move routines and a separate choice for each thread.
// Additions go behind the built-in entries, so existing indices keep their meaning until
// RemoveAddedCandidates cuts the tail off. SelectMoveFunction turns an index into the pointer
// stored in CurrentMoveFunction.
#define OSTREL_CANDIDATE(routine) Candidate{#routine, routine}

std::vector<Candidate> BuiltInCandidates() {
    // The number of entries must equal kBuiltInCandidateCount, which is kept by hand in the header
    // and is the length RemoveAddedCandidates cuts back to.
    return {
        OSTREL_CANDIDATE(Move_RTL_IA32_1),  OSTREL_CANDIDATE(Move_RTL_PAS_1),
        OSTREL_CANDIDATE(Move_KYR_PAS_10),  OSTREL_CANDIDATE(Move_KYR_IA32_10),
        OSTREL_CANDIDATE(Move_KYR_MMX_10),  OSTREL_CANDIDATE(Move_KYR_SSE_10),
        OSTREL_CANDIDATE(Move_KYR_SSE2_10), OSTREL_CANDIDATE(Move_KYR_SSE3_10),
        OSTREL_CANDIDATE(Move_QX_IA32_1),   OSTREL_CANDIDATE(Move_ZEP_IA32_5),
        OSTREL_CANDIDATE(Move_ZEP_SSE_1),   OSTREL_CANDIDATE(Move_ZEP_SSE3_1),
        OSTREL_CANDIDATE(Move_ZEP_SSE2_3),  OSTREL_CANDIDATE(Move_ZEP_IA32_1),
        OSTREL_CANDIDATE(Move_ZEP_IA32_2),  OSTREL_CANDIDATE(Move_ZEP_IA32_4),
        OSTREL_CANDIDATE(Move_ZEP_Pas_16),  OSTREL_CANDIDATE(Move_ZEP_Pas_37),
        OSTREL_CANDIDATE(Move_ZEP_Pas_38),
    };
}

#undef OSTREL_CANDIDATE

std::vector<Candidate>& Registry() {
    // Built on the first call, so it is ready even during static initialisation. Later changes
    // take no lock and must not overlap reads on other threads.
    static std::vector<Candidate> registry = BuiltInCandidates();
    return registry;
}

}  // namespace

const std::vector<Candidate>& Candidates() { return Registry(); }

int CandidateCount() { return static_cast<int>(Registry().size()); }

void AddCandidates(const std::vector<Candidate>& added) {
    Registry().insert(Registry().end(), added.begin(), added.end());
}

bool SameCandidateName(std::string_view first, std::string_view second) {
    return std::ranges::equal(first, second, [](char a, char b) {
        // tolower is undefined for negative values, which a plain char above 127 can be, hence the
        // casts.
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

bool HasCandidateNamed(const std::string& name) {
    return std::any_of(Registry().begin(), Registry().end(), [&](const Candidate& candidate) {
        return SameCandidateName(candidate.name, name);
    });
}

void RemoveAddedCandidates() { Registry().resize(kBuiltInCandidateCount); }

constinit thread_local MoveFunction CurrentMoveFunction = nullptr;

void SelectMoveFunction(int32_t index) {
    // The cast folds both bounds into one test: -1 becomes 4294967295 and fails like any index too
    // high. With 19 entries, 18 passes and 19 throws.
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(CandidateCount())) {
        throw std::runtime_error("Invalid function");
    }
    CurrentMoveFunction = Registry()[static_cast<size_t>(index)].routine;
}

}  // namespace ostrel
