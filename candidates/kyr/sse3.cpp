// SPDX-License-Identifier: Apache-2.0
// Move_KYR_SSE3_10: the SSE2 candidate with LDDQU for every unaligned load.
// The whole file is built for SSE3, which LDDQU needs.
#pragma GCC target("sse3")

#include "candidates/candidates.h"
#include "candidates/kyr/sse_integer_stores.h"
#include "candidates/kyr/sse_moves.h"

namespace ostrel::kyr {

namespace {

struct Sse3Ops {
    using Vector = __m128i;
    static Vector LoadUnaligned(const Byte* p) {
        return _mm_lddqu_si128(reinterpret_cast<const Vector*>(p));
    }
    static Vector LoadAligned(const Byte* p) {
        return _mm_load_si128(reinterpret_cast<const Vector*>(p));
    }
    static void StoreUnaligned(Byte* p, Vector v) { StoreDqu(p, v); }
    static void StoreAligned(Byte* p, Vector v) { StoreDqa(p, v); }
    static void StoreNonTemporal(Byte* p, Vector v) {
        _mm_stream_si128(reinterpret_cast<Vector*>(p), v);
    }
};

}  // namespace

}  // namespace ostrel::kyr

extern "C" void Move_KYR_SSE3_10(const void* source, void* dest, int32_t count) {
    using namespace ostrel::kyr;
    EntryDispatch<sse::MoveForward<Sse3Ops>, sse::MoveBackward<Sse3Ops>>(source, dest, count);
}
