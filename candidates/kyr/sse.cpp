// SPDX-License-Identifier: Apache-2.0
// Move_KYR_SSE_10 (floating-point class moves: MOVUPS, MOVAPS, MOVNTPS) and
// Move_KYR_SSE2_10 (integer class moves: MOVDQU, MOVDQA, MOVNTDQ).
#include "candidates/candidates.h"
#include "candidates/kyr/sse_integer_stores.h"
#include "candidates/kyr/sse_moves.h"

namespace ostrel::kyr {

namespace {

// Fills the Ops slots of the templates in sse_moves.h with single-precision moves. The float type
// is only a carrier: these loads and stores do no arithmetic, so arbitrary bytes keep their bit
// patterns.
struct SseOps {
    using Vector = __m128;
    static Vector LoadUnaligned(const Byte* p) {
        return _mm_loadu_ps(reinterpret_cast<const float*>(p));
    }
    static Vector LoadAligned(const Byte* p) {
        return _mm_load_ps(reinterpret_cast<const float*>(p));
    }
    static void StoreUnaligned(Byte* p, Vector v) { _mm_storeu_ps(reinterpret_cast<float*>(p), v); }
    static void StoreAligned(Byte* p, Vector v) { _mm_store_ps(reinterpret_cast<float*>(p), v); }
    // Needs a 16-byte aligned p, as StoreAligned does. Streaming stores are weakly ordered;
    // BlockMove issues one _mm_sfence after its whole loop instead of one per store.
    static void StoreNonTemporal(Byte* p, Vector v) {
        _mm_stream_ps(reinterpret_cast<float*>(p), v);
    }
};

struct Sse2Ops {
    using Vector = __m128i;
    static Vector LoadUnaligned(const Byte* p) {
        return _mm_loadu_si128(reinterpret_cast<const Vector*>(p));
    }
    // Faults unless p is a multiple of 16, so BlockMove selects it only after testing the source
    // address.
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

extern "C" void Move_KYR_SSE_10(const void* source, void* dest, int32_t count) {
    using namespace ostrel::kyr;
    // Both templates pass counts up to 64 to the x87 routines, so SseOps comes into play from 65
    // bytes.
    EntryDispatch<sse::MoveForward<SseOps>, sse::MoveBackward<SseOps>>(source, dest, count);
}

extern "C" void Move_KYR_SSE2_10(const void* source, void* dest, int32_t count) {
    using namespace ostrel::kyr;
    EntryDispatch<sse::MoveForward<Sse2Ops>, sse::MoveBackward<Sse2Ops>>(source, dest, count);
}
