// SPDX-License-Identifier: Apache-2.0
#pragma once
#include <cstdint>

// A memory move: copies count bytes from source to dest, correct for any
// overlap; a count of zero or less does nothing.
using MoveFunction = void (*)(const void* source, void* dest, int32_t count);

extern "C" {

// Reference candidates.
void Move_RTL_IA32_1(const void* source, void* dest, int32_t count);
void Move_RTL_PAS_1(const void* source, void* dest, int32_t count);
void Move_QX_IA32_1(const void* source, void* dest, int32_t count);

// KYR family.
void Move_KYR_PAS_10(const void* source, void* dest, int32_t count);
void Move_KYR_IA32_10(const void* source, void* dest, int32_t count);
void Move_KYR_MMX_10(const void* source, void* dest, int32_t count);
void Move_KYR_SSE_10(const void* source, void* dest, int32_t count);
void Move_KYR_SSE2_10(const void* source, void* dest, int32_t count);
void Move_KYR_SSE3_10(const void* source, void* dest, int32_t count);

// ZEP family.
void Move_ZEP_IA32_5(const void* source, void* dest, int32_t count);
void Move_ZEP_SSE_1(const void* source, void* dest, int32_t count);
void Move_ZEP_SSE3_1(const void* source, void* dest, int32_t count);
void Move_ZEP_SSE2_3(const void* source, void* dest, int32_t count);
void Move_ZEP_IA32_1(const void* source, void* dest, int32_t count);
void Move_ZEP_IA32_2(const void* source, void* dest, int32_t count);
void Move_ZEP_IA32_4(const void* source, void* dest, int32_t count);
void Move_ZEP_Pas_16(const void* source, void* dest, int32_t count);
void Move_ZEP_Pas_37(const void* source, void* dest, int32_t count);
void Move_ZEP_Pas_38(const void* source, void* dest, int32_t count);

}  // extern "C"
