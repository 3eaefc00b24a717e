// SPDX-License-Identifier: Apache-2.0
#pragma once
// A window, a counter and shortened repetitions for benchmark tests, with
// Move_RTL_IA32_1 selected.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/registry.h"
#include "benchmark/bench_tools.h"
#include "tests/benchmark/stepping_counter.h"
#include "tests/support/recording_view.h"

namespace ostrel::test {

// Gives benchmark tests a time source that moves by a fixed step at each read, so that results do
// not depend on the speed of the host. The selected routine is global state that tests overwrite,
// which is why both SetUp and TearDown select candidate 0. The free functions build expected event
// texts, split report lines and supply routines that fail.
inline constexpr int64_t kTicksPerSecond = 1'000'000'000;

class BenchFixture : public testing::Test {
  protected:
    void SetUp() override {
        SelectMoveFunction(0);
        state.CacheSizeBytes = 64 * 1024;
    }
    void TearDown() override { SelectMoveFunction(0); }

    BenchTools Tools() {
        BenchTools tools;
        // The tools keep a pointer to the fixture's counter and must not outlive it.
        tools.counter = &counter;
        tools.repetitions = kShortRepetitions;
        return tools;
    }

    RecordingView view;
    SteppingCounter counter{kTicksPerSecond, 1'000};  // 1 microsecond a read
    AppState state;
};

// The event texts RecordingView writes.
inline std::string Event(const std::string& kind, Control control, const std::string& value = "") {
    return kind + " " + std::to_string(static_cast<int>(control)) +
           (value.empty() ? "" : ": " + value);
}
inline std::string Event(const std::string& kind, const std::string& value = "") {
    return value.empty() ? kind : kind + ": " + value;
}

inline std::vector<std::string> Fields(const std::string& line) {
    // Starts with one empty field, so n tabs give n + 1 fields and "A\t\tB" gives three.
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == '\t')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// Candidates that fail: one throws, one touches memory it may not.
inline void ThrowingMove(const void*, void*, int32_t) {
    throw std::runtime_error("candidate failed");
}

inline void FaultingMove(const void*, void*, int32_t) {
    // Mapped once and kept. The volatile write stops the compiler from dropping the store that has
    // to fault.
    static void* const forbidden =
        mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile uint8_t*>(forbidden) = 1;
}

}  // namespace ostrel::test
