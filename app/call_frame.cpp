// SPDX-License-Identifier: Apache-2.0
#include "app/call_frame.h"

#include <sys/mman.h>

#include <array>
#include <cstddef>
#include <random>
#include <stdexcept>

#include "app/call_frame_layout.h"

// Named for the assembly, which finds them by these names.
extern "C" {
// Keeps each thread's call frame and the process-wide fence seed where the assembly can reach
// them, and gives the C++ side its access. EnsureCandidateStack has to run on a thread before a
// loop there switches stacks, because it stores the stack's top in that thread's own frame. The
// top goes back to 0 when the thread ends and its stack is unmapped.
constinit thread_local ostrel::CallFrame ostrel_call_frame{};
// Mixed with the thread pointer into each thread's canary; drawn at start-up, so that
// no fixed byte pattern a candidate writes matches it.
uint64_t ostrel_fence_seed =
    (uint64_t{std::random_device{}()} << 32 ^ std::random_device{}()) | 1;
}

// The assembly reaches the fields through these macros, so moving a field stops the build here.
// For example, the six quadwords of saved take 48 bytes, which puts returnAddress at CF_RETURN.
static_assert(offsetof(ostrel::CallFrame, saved) == CF_SAVED);
static_assert(offsetof(ostrel::CallFrame, returnAddress) == CF_RETURN);
static_assert(offsetof(ostrel::CallFrame, stackPointer) == CF_RSP);
static_assert(offsetof(ostrel::CallFrame, expected) == CF_EXPECTED);
static_assert(offsetof(ostrel::CallFrame, values) == CF_VALUES);
static_assert(offsetof(ostrel::CallFrame, status) == CF_STATUS);
static_assert(offsetof(ostrel::CallFrame, brokenRegister) == CF_REGISTER);
static_assert(offsetof(ostrel::CallFrame, stackTop) == CF_STACK);
static_assert(offsetof(ostrel::CallFrame, callerStack) == CF_CALLER_RSP);

namespace ostrel {

namespace {

class CandidateStack {
  public:
    static constexpr size_t kPage = 4096;
    static constexpr size_t kSize = 1024 * 1024;

    CandidateStack() {
        void* memory = mmap(nullptr, kSize + 2 * kPage, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (memory == MAP_FAILED) throw std::runtime_error("No memory for the candidate stack");
        memory_ = static_cast<uint8_t*>(memory);
        if (mprotect(memory_ + kPage, kSize, PROT_READ | PROT_WRITE) != 0) {
            // The destructor does not run when a constructor throws, so the mapping is released
            // here.
            munmap(memory_, kSize + 2 * kPage);
            throw std::runtime_error("No memory for the candidate stack");
        }
        // The stack grows downwards, so its top is the address just past the usable megabyte.
        ostrel_call_frame.stackTop = reinterpret_cast<uint64_t>(memory_ + kPage + kSize);
    }
    ~CandidateStack() {
        ostrel_call_frame.stackTop = 0;
        munmap(memory_, kSize + 2 * kPage);
    }
    CandidateStack(const CandidateStack&) = delete;
    CandidateStack& operator=(const CandidateStack&) = delete;

  private:
    uint8_t* memory_ = nullptr;
};

}  // namespace

// Built on a thread's first call and destroyed at thread exit; if the constructor throws, the next
// call tries again.
void EnsureCandidateStack() { thread_local CandidateStack stack; }

const CallFrame& LastCallFrame() { return ostrel_call_frame; }

std::string RegisterName(int32_t number) {
    static constexpr std::array<const char*, 8> kNames = {"",    "RBX", "RBP", "R12",
                                                          "R13", "R14", "R15", "RSP"};
    if (number < 0 || number >= static_cast<int32_t>(kNames.size())) return "";
    return kNames[static_cast<size_t>(number)];
}

}  // namespace ostrel
