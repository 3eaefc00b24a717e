// Placeholder until this family's routines are written: forwards to the byte move.
// Removed by the commit that adds the family.
#include "candidates/candidates.h"

extern "C" void Move_KYR_PAS_10(const void* s, void* d, int32_t n) { Move_RTL_PAS_1(s, d, n); }
extern "C" void Move_KYR_IA32_10(const void* s, void* d, int32_t n) { Move_RTL_PAS_1(s, d, n); }
extern "C" void Move_KYR_MMX_10(const void* s, void* d, int32_t n) { Move_RTL_PAS_1(s, d, n); }
extern "C" void Move_KYR_SSE_10(const void* s, void* d, int32_t n) { Move_RTL_PAS_1(s, d, n); }
extern "C" void Move_KYR_SSE2_10(const void* s, void* d, int32_t n) { Move_RTL_PAS_1(s, d, n); }
extern "C" void Move_KYR_SSE3_10(const void* s, void* d, int32_t n) { Move_RTL_PAS_1(s, d, n); }
