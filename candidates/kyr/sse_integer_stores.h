// SPDX-License-Identifier: Apache-2.0
#pragma once
// MOVDQA and MOVDQU stores. The compiler emits the shorter MOVAPS and MOVUPS for
// the store intrinsics of integer vectors; the integer classes are part of the
// SSE2 and SSE3 candidates, so these stores are written out.
#include <immintrin.h>

#include "candidates/unaligned.h"

namespace ostrel::kyr {

inline void StoreDqa(move::Byte* p, __m128i v) {
    asm volatile("movdqa %1, %0" : "=m"(*reinterpret_cast<__m128i*>(p)) : "x"(v));
}

inline void StoreDqu(move::Byte* p, __m128i v) {
    asm volatile("movdqu %1, %0" : "=m"(*reinterpret_cast<__m128i_u*>(p)) : "x"(v));
}

}  // namespace ostrel::kyr
