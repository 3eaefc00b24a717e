#include "app/call_frame.h"

#include <array>
#include <cstddef>
#include <random>

#include "app/call_frame_layout.h"

// Named for the assembly, which finds them by these names.
extern "C" {
constinit thread_local ostrel::CallFrame ostrel_call_frame{};
// Mixed with the thread pointer into each thread's canary; drawn at start-up, so that
// no fixed byte pattern a candidate writes matches it.
uint64_t ostrel_fence_seed =
    (uint64_t{std::random_device{}()} << 32 ^ std::random_device{}()) | 1;
}

static_assert(offsetof(ostrel::CallFrame, saved) == CF_SAVED);
static_assert(offsetof(ostrel::CallFrame, returnAddress) == CF_RETURN);
static_assert(offsetof(ostrel::CallFrame, stackPointer) == CF_RSP);
static_assert(offsetof(ostrel::CallFrame, expected) == CF_EXPECTED);
static_assert(offsetof(ostrel::CallFrame, values) == CF_VALUES);
static_assert(offsetof(ostrel::CallFrame, status) == CF_STATUS);
static_assert(offsetof(ostrel::CallFrame, brokenRegister) == CF_REGISTER);

namespace ostrel {

const CallFrame& LastCallFrame() { return ostrel_call_frame; }

std::string RegisterName(int32_t number) {
    static constexpr std::array<const char*, 8> kNames = {"",    "RBX", "RBP", "R12",
                                                          "R13", "R14", "R15", "RSP"};
    if (number < 0 || number >= static_cast<int32_t>(kNames.size())) return "";
    return kNames[static_cast<size_t>(number)];
}

}  // namespace ostrel
