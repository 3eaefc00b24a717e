// SPDX-License-Identifier: Apache-2.0
#pragma once
// Candidates that take their process down or leave something running in it; each
// moves correctly until it does, and does it at its first call.
#include <sys/types.h>

#include <cstdint>

namespace ostrel::test {

void ExitsWithCode0(const void* source, void* dest, int32_t count);
void ExitsWithCode3(const void* source, void* dest, int32_t count);
void RaisesSigkill(const void* source, void* dest, int32_t count);
void RaisesSigterm(const void* source, void* dest, int32_t count);
// Blocks every signal, then writes through a null pointer.
void BlocksSignalsThenWritesNull(const void* source, void* dest, int32_t count);
// Blocks every signal, then never returns: the watchdog's signal cannot stop it.
void BlocksSignalsThenSpins(const void* source, void* dest, int32_t count);
// Writes 8 bytes 4 KiB above its own frame at every call.
void WritesAboveItsFrame(const void* source, void* dest, int32_t count);
// Forks once; both processes go on moving. The copy's process id is left in ForkedCopy().
void ForksOnce(const void* source, void* dest, int32_t count);
// Leaves a thread writing the inverted source into the destination, and returns once
// it has written it once.
void LeavesAThreadWriting(const void* source, void* dest, int32_t count);

// The process the last ForksOnce made, in memory shared with every fork; 0 before.
pid_t ForkedCopy();
// Clears what the routines above remember of their first call (in this process).
void ResetProcessFaults();

}  // namespace ostrel::test
