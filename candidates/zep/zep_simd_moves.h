// SPDX-License-Identifier: Apache-2.0
#pragma once
// The XMM moves of the ZEP SIMD candidates, one function per instruction. They
// are inline assembly because GCC picks the instruction for an intrinsic by its
// own tuning: it stores every 128-bit type with MOVAPS/MOVUPS and turns a MOVQ
// load and store pair into a general-register move, and the instruction class
// is part of each candidate.
#include <emmintrin.h>

#include <cstdint>

#include "candidates/unaligned.h"

namespace ostrel::zep {

using move::Byte;

// Memory operands of exactly 8 and 16 bytes, at any alignment, that may alias
// anything; so the compiler keeps them in order with the byte and word accesses
// around them.
struct __attribute__((may_alias)) Bytes8 {
    Byte bytes[8];
};
struct __attribute__((may_alias)) Bytes16 {
    Byte bytes[16];
};

inline const Bytes8& Memory8(const Byte* p) { return *reinterpret_cast<const Bytes8*>(p); }
inline Bytes8& Memory8(Byte* p) { return *reinterpret_cast<Bytes8*>(p); }
inline const Bytes16& Memory16(const Byte* p) { return *reinterpret_cast<const Bytes16*>(p); }
inline Bytes16& Memory16(Byte* p) { return *reinterpret_cast<Bytes16*>(p); }

#define ZEP_XMM_LOAD(NAME, INSTRUCTION)                                                   \
    inline __m128i NAME(const Byte* p) {                                                  \
        __m128i value;                                                                    \
        asm volatile(INSTRUCTION " %1, %0" : "=x"(value) : "m"(Memory16(p)));             \
        return value;                                                                     \
    }
#define ZEP_XMM_STORE(NAME, INSTRUCTION)                                                  \
    inline void NAME(Byte* p, __m128i value) {                                            \
        asm volatile(INSTRUCTION " %1, %0" : "=m"(Memory16(p)) : "x"(value));             \
    }

// 16-byte aligned.
ZEP_XMM_LOAD(LoadMovaps, "movaps")
ZEP_XMM_LOAD(LoadMovdqa, "movdqa")
ZEP_XMM_STORE(StoreMovaps, "movaps")
ZEP_XMM_STORE(StoreMovdqa, "movdqa")
ZEP_XMM_STORE(StoreMovntdq, "movntdq")
// Any alignment.
ZEP_XMM_LOAD(LoadMovups, "movups")
ZEP_XMM_LOAD(LoadMovdqu, "movdqu")
ZEP_XMM_LOAD(LoadLddqu, "lddqu")
ZEP_XMM_STORE(StoreMovdqu, "movdqu")

#undef ZEP_XMM_LOAD
#undef ZEP_XMM_STORE

// The low 8 bytes of an XMM register, any alignment.
inline __m128i LoadMovq(const Byte* p) {
    __m128i value;
    asm volatile("movq %1, %0" : "=x"(value) : "m"(Memory8(p)));
    return value;
}
inline void StoreMovq(Byte* p, __m128i value) {
    asm volatile("movq %1, %0" : "=m"(Memory8(p)) : "x"(value));
}

// Orders the non-temporal stores before everything after it.
inline void Sfence() { asm volatile("sfence" ::: "memory"); }

// One unit: a general-register move of 1, 2 or 4 bytes, MOVQ through an XMM
// register for 8, MOVDQU for 16; loaded, then stored.
template <int Width>
inline __attribute__((always_inline)) void CopyUnit(const Byte* s, Byte* d) {
    static_assert(Width == 1 || Width == 2 || Width == 4 || Width == 8 || Width == 16);
    if constexpr (Width == 1) {
        *d = *s;
    } else if constexpr (Width == 2) {
        move::Store16(d, move::Load16(s));
    } else if constexpr (Width == 4) {
        move::Store32(d, move::Load32(s));
    } else if constexpr (Width == 8) {
        StoreMovq(d, LoadMovq(s));
    } else {
        StoreMovdqu(d, LoadMovdqu(s));
    }
}

}  // namespace ostrel::zep
