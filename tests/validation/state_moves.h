#pragma once
// Correct moves that then change the state of their thread or process, each in one way,
// and neighbours that change it and put it back before they return.
#include <cstdint>

namespace ostrel::test {

// The thread and process starters act at their first call after this only.
void ResetStateMoves();

void ResetsTheSegvHandler(const void* source, void* dest, int32_t count);
void InstallsABusHandlerThatReturns(const void* source, void* dest, int32_t count);
void IgnoresSigpipe(const void* source, void* dest, int32_t count);
void DisablesTheAlternateStack(const void* source, void* dest, int32_t count);
void BlocksSigsegv(const void* source, void* dest, int32_t count);
void SetsTheAlignmentCheckFlag(const void* source, void* dest, int32_t count);
void SetsTheTrapFlag(const void* source, void* dest, int32_t count);
void SetsIdleScheduling(const void* source, void* dest, int32_t count);
void SetsNice19(const void* source, void* dest, int32_t count);
// Runs on one processor fewer (or on every one when it may run on one only).
void ChangesItsAffinity(const void* source, void* dest, int32_t count);
void LowersTheFileSizeLimitToZero(const void* source, void* dest, int32_t count);
void LowersTheOpenFilesLimit(const void* source, void* dest, int32_t count);
void ChangesTheFolder(const void* source, void* dest, int32_t count);
void RedirectsStandardOutput(const void* source, void* dest, int32_t count);
// A thread that sleeps for ever; a child process that waits for ever.
void StartsAThread(const void* source, void* dest, int32_t count);
void StartsAProcess(const void* source, void* dest, int32_t count);

// Neighbours: each changes the state as one above does and puts it back.
void ReplacesTheSegvHandlerAndPutsItBack(const void* source, void* dest, int32_t count);
void BlocksAndUnblocksSignals(const void* source, void* dest, int32_t count);
void SetsAndClearsTheAlignmentCheckFlag(const void* source, void* dest, int32_t count);
void ChangesTheFolderAndBack(const void* source, void* dest, int32_t count);
void JoinsTheThreadItStarts(const void* source, void* dest, int32_t count);
void WaitsForTheProcessItStarts(const void* source, void* dest, int32_t count);

}  // namespace ostrel::test
