// Placeholder until this family's routines are written: forwards to the byte move.
// Removed by the commit that adds the family.
#include "candidates/candidates.h"

extern "C" void Move_ZEP_IA32_5(const void* s, void* d, int32_t n) { Move_RTL_PAS_1(s, d, n); }
extern "C" void Move_ZEP_SSE_1(const void* s, void* d, int32_t n) { Move_RTL_PAS_1(s, d, n); }
extern "C" void Move_ZEP_IA32_1(const void* s, void* d, int32_t n) { Move_RTL_PAS_1(s, d, n); }
extern "C" void Move_ZEP_IA32_2(const void* s, void* d, int32_t n) { Move_RTL_PAS_1(s, d, n); }
extern "C" void Move_ZEP_IA32_4(const void* s, void* d, int32_t n) { Move_RTL_PAS_1(s, d, n); }
extern "C" void Move_ZEP_Pas_16(const void* s, void* d, int32_t n) { Move_RTL_PAS_1(s, d, n); }
extern "C" void Move_ZEP_Pas_37(const void* s, void* d, int32_t n) { Move_RTL_PAS_1(s, d, n); }
extern "C" void Move_ZEP_Pas_38(const void* s, void* d, int32_t n) { Move_RTL_PAS_1(s, d, n); }
