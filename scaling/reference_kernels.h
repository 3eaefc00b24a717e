// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the machine itself can do at a level, measured like a candidate: the fastest
// copy among the example moves, and two kernels with a move's signature that only read
// the source or only write the destination.
#include <string>
#include <vector>

#include "candidates/candidates.h"

namespace ostrel::scaling {

extern "C" {
// Reads count bytes of source in 32- (AVX2) or 16-byte loads; dest is not touched.
void ReadOnlyKernel(const void* source, void* dest, int32_t count);
// Writes count bytes of dest with 32- or 16-byte stores; source is not read.
void WriteOnlyKernel(const void* source, void* dest, int32_t count);
}

struct ReferenceMove {
    std::string name;
    MoveFunction move;
};

// The example moves this processor can run (rep movsb with ERMS, AVX2, glibc's
// memmove); the fastest of them at a level and thread count is the machine's copy limit.
std::vector<ReferenceMove> ExampleCopies();

}  // namespace ostrel::scaling
