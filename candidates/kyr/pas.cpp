// SPDX-License-Identifier: Apache-2.0
// Move_KYR_PAS_10: portable, 1-, 2- and 4-byte moves only.
#include "candidates/candidates.h"
#include "candidates/unaligned.h"

using namespace ostrel::move;

extern "C" void Move_KYR_PAS_10(const void* source, void* dest, int32_t count) {
    const auto* s = static_cast<const Byte*>(source);
    auto* d = static_cast<Byte*>(dest);
    if (s == d) return;
    const bool ascending = reinterpret_cast<uintptr_t>(s) > reinterpret_cast<uintptr_t>(d);
    if (count <= 4) {
        switch (count) {
            case 1:
                d[0] = s[0];
                return;
            case 2:
                Store16(d, Load16(s));
                return;
            case 3:
                if (ascending) {
                    Store16(d, Load16(s));
                    d[2] = s[2];
                } else {
                    d[2] = s[2];
                    Store16(d, Load16(s));
                }
                return;
            case 4:
                Store32(d, Load32(s));
                return;
            default:
                return;
        }
    }
    // The unit at the end the loop runs towards is read first and written last;
    // the loop's units move away from the bytes still to be read.
    const auto n = static_cast<uint32_t>(count);
    if (ascending) {
        const uint32_t last = Load32(s + n - 4);
        uint32_t m = n;
        uint32_t k = 0;
        Store32(d, Load32(s));
        while (m > 8) {
            m -= 4;
            k += 4;
            Store32(d + k, Load32(s + k));
        }
        Store32(d + n - 4, last);
    } else {
        const uint32_t first = Load32(s);
        uint32_t m = n;
        Store32(d + m - 4, Load32(s + m - 4));
        while (m > 8) {
            m -= 4;
            Store32(d + m - 4, Load32(s + m - 4));
        }
        Store32(d, first);
    }
}
