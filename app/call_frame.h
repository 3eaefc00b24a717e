// SPDX-License-Identifier: Apache-2.0
#pragma once
// The per-thread frame of app/call_frame.inc: what a guarded call or a timed loop keeps
// out of the candidate's reach while the candidate runs, and what its checks found.
#include <cstdint>
#include <string>

namespace ostrel {

struct CallFrame {
    uint64_t saved[6];        // the caller's RBX, RBP, R12 to R15
    uint64_t returnAddress;
    uint64_t stackPointer;    // RSP at the candidate calls
    uint64_t expected[6];     // what RBX, RBP, R12 to R15 must hold after the calls
    uint64_t values[4];       // the loop's own
    int32_t status;           // OSTREL_FRAME_SMASHED or a verdict of the modes, else 0
    int32_t brokenRegister;   // 1 to 6 RBX, RBP, R12 to R15; 7 RSP; 0 none
    uint64_t stackTop;        // of the thread's candidate stack, once made
    uint64_t callerStack;     // the caller's RSP while a loop runs on that stack
};

// Makes the calling thread's candidate stack, once: the stack a timed loop calls the
// candidate on, away from the program's own frames, with an inaccessible page on
// either side. A candidate that keeps moving the stack pointer then faults there.
void EnsureCandidateStack();

// What the checks of the calling thread's last guarded call or timed loop found.
const CallFrame& LastCallFrame();

// "RBX" ... "R15", "RSP" for a brokenRegister number; "" for 0.
std::string RegisterName(int32_t number);

}  // namespace ostrel
