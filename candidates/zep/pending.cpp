// Placeholder until this family's routines are written: forwards to the byte move.
// Removed by the commit that adds the family.
#include "candidates/candidates.h"

extern "C" void Move_ZEP_SSE3_1(const void* s, void* d, int32_t n) { Move_RTL_PAS_1(s, d, n); }
extern "C" void Move_ZEP_SSE2_3(const void* s, void* d, int32_t n) { Move_RTL_PAS_1(s, d, n); }
