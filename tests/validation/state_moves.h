// SPDX-License-Identifier: Apache-2.0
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

// A kind above, the message it fails with wherever it is called, and whether what it
// changes belongs to the whole process rather than to its thread.
struct StateKind {
    const char* name;
    void (*routine)(const void*, void*, int32_t);
    const char* message;
    bool processWide;
};

inline const StateKind kStateKinds[] = {
    {"ResetsTheSegvHandler", ResetsTheSegvHandler, "Move changed the SIGSEGV handler", true},
    {"BusHandlerThatReturns", InstallsABusHandlerThatReturns, "Move changed the SIGBUS handler", true},
    {"IgnoresSigpipe", IgnoresSigpipe, "Move changed the SIGPIPE handler", true},
    {"DisablesTheAlternateStack", DisablesTheAlternateStack, "Move changed the alternate signal stack", false},
    {"BlocksSigsegv", BlocksSigsegv, "Move changed the signal mask", false},
    {"AlignmentCheckFlag", SetsTheAlignmentCheckFlag, "Move set the alignment-check flag", false},
    {"TrapFlag", SetsTheTrapFlag, "Move set the trap flag", false},
    {"IdleScheduling", SetsIdleScheduling, "Move changed its thread's scheduling", false},
    {"Nice19", SetsNice19, "Move changed its thread's priority", false},
    {"Affinity", ChangesItsAffinity, "Move changed its thread's processor affinity", false},
    {"FileSizeLimitZero", LowersTheFileSizeLimitToZero, "Move changed the file-size limit", true},
    {"OpenFilesLimit", LowersTheOpenFilesLimit, "Move changed the open-files limit", true},
    {"ChangesTheFolder", ChangesTheFolder, "Move changed the current folder", true},
    {"RedirectsStandardOutput", RedirectsStandardOutput, "Move changed its standard output", true},
    {"StartsAThread", StartsAThread, "Move left a thread running", false},
    {"StartsAProcess", StartsAProcess, "Move started a process", false},
};

// True when the change of routine cannot show here (an affinity where one processor is
// allowed), or cannot be put back (a lowered priority, for a user other than root).
bool CannotShow(void (*routine)(const void*, void*, int32_t));

}  // namespace ostrel::test
