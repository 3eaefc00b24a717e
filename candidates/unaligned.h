// SPDX-License-Identifier: Apache-2.0
#pragma once
// Unaligned general-register loads and stores for the candidates. The may_alias
// types keep every access a single move of exactly this width, in program order
// relative to the byte accesses around it (memcpy would be a call here, since the
// candidates are built without builtins).
#include <cstdint>

namespace ostrel::move {

using Byte = uint8_t;
typedef uint16_t __attribute__((may_alias, aligned(1))) UnalignedU16;
typedef uint32_t __attribute__((may_alias, aligned(1))) UnalignedU32;
typedef uint64_t __attribute__((may_alias, aligned(1))) UnalignedU64;

inline uint16_t Load16(const Byte* p) { return *reinterpret_cast<const UnalignedU16*>(p); }
inline uint32_t Load32(const Byte* p) { return *reinterpret_cast<const UnalignedU32*>(p); }
inline void Store16(Byte* p, uint16_t v) { *reinterpret_cast<UnalignedU16*>(p) = v; }
inline void Store32(Byte* p, uint32_t v) { *reinterpret_cast<UnalignedU32*>(p) = v; }

// REP MOVSD: units 4-byte words upwards (the direction flag is clear by the ABI).
inline void RepMovsd(const Byte* source, Byte* dest, uintptr_t units) {
    asm volatile("rep movsl" : "+S"(source), "+D"(dest), "+c"(units) : : "memory");
}

// REP MOVSB: bytes upwards.
inline void RepMovsb(const Byte* source, Byte* dest, uintptr_t bytes) {
    asm volatile("rep movsb" : "+S"(source), "+D"(dest), "+c"(bytes) : : "memory");
}

}  // namespace ostrel::move
