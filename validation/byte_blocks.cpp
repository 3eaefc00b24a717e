#include "validation/byte_blocks.h"

#include <algorithm>
#include <cstring>

namespace ostrel {

void FillRepeating(uint8_t* dest, size_t count, const uint8_t* pattern, size_t patternLength) {
    if (count == 0) return;
    size_t done = std::min(count, patternLength);
    std::memcpy(dest, pattern, done);
    // Doubling the filled part keeps it a whole number of patterns, and the
    // copies never overlap.
    while (done < count) {
        const size_t step = std::min(done, count - done);
        std::memcpy(dest + done, dest, step);
        done += step;
    }
}

bool IsAllZero(const uint8_t* bytes, size_t count) {
    // Every byte equals its successor and the first is 0: one pass over memory.
    return count == 0 || (bytes[0] == 0 && std::memcmp(bytes, bytes + 1, count - 1) == 0);
}

}  // namespace ostrel
