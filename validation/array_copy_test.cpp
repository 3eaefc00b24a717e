// SPDX-License-Identifier: Apache-2.0
#include "validation/array_copy_test.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "validation/byte_blocks.h"
#include "validation/candidate_call.h"
#include "validation/elapsed_time.h"

namespace ostrel {

namespace {

// ErrorEdit (emptied when the run started) turns red and shows "::position;source<>dest".
void ShowWrongByte(MainView& view, const RunBuffers& buffers, size_t position) {
    view.SetErrorEditColour(kRed);
    // Passing a uint8_t to std::to_string promotes it to int, so the bytes show as decimal
    // numbers. If byte 5 of a move was never written, the text is "::5;6<>0".
    view.SetEditText(Control::ErrorEdit, "::" + std::to_string(position) + ";" +
                                             std::to_string(buffers.source.data()[position]) + "<>" +
                                             std::to_string(buffers.dest.data()[position]));
}

}  // namespace

void RunBuffers::SetUse(const char* test) {
    source.SetUse(test);
    dest.SetUse(test);
}

// The source is checked as well because a faulty move can write around either block. It comes
// first, so when both are damaged the source's failure is the one raised.
void RunBuffers::CheckSlack(const char* test) {
    source.CheckSlack(test);
    dest.CheckSlack(test);
}

void ValidateTrivialCases(RunBuffers& buffers, const ValidationLimits& limits) {
    uint8_t* source = buffers.source.data();
    uint8_t* dest = buffers.dest.data();
    struct TrivialCall {
        const uint8_t* from;
        uint8_t* to;
        int32_t count;
    };
    // A negative count, a block moved onto itself and two zero counts, the last with pointers one
    // byte apart. A candidate that takes the count as unsigned 32-bit sees 4294967286 for -10.
    const TrivialCall calls[] = {{source, dest, -10}, {source, source, 10}, {source, dest, 0}, {source + 1, source, 0}};
    buffers.SetUse("ValidateTrivialCases");
    for (const TrivialCall& call : calls) {
        CallGuardedMove(call.from, call.to, call.count, limits.callTimeLimit);
        // Checked after each call, so that damage is raised before the next call runs.
        buffers.CheckSlack("ValidateTrivialCases");
    }
}

void ValidateArrayCopy(MainView& view, RunBuffers& buffers, const ValidationLimits& limits,
                       std::chrono::steady_clock::time_point runStart) {
    ValidateArrayCopy(view, buffers, limits, runStart, {1, limits.arrayCopySize});
}

// sizes.last must not exceed limits.arrayCopySize: checked - n below is unsigned and would wrap to
// a huge length. An empty range moves nothing.
void ValidateArrayCopy(MainView& view, RunBuffers& buffers, const ValidationLimits& limits,
                       std::chrono::steady_clock::time_point runStart, CountRange sizes) {
    uint8_t* const source = buffers.source.data();
    uint8_t* const dest = buffers.dest.data();
    const auto checked = static_cast<size_t>(limits.arrayCopySize);
    // No elapsed time equals -1, so the first size always formats the text, even at 0 seconds.
    std::chrono::seconds shownTime{-1};
    std::string runTimeText;
    buffers.SetUse("ValidateArrayCopy");

    // The maximum is that of the whole test even when only a part of the sizes runs, so a position
    // means the same in both.
    view.SetProgressMax(limits.arrayCopySize);
    for (int32_t size = sizes.first; size <= sizes.last; ++size) {
        const auto n = static_cast<size_t>(size);
        view.SetProgressPosition(size);
        view.SetEditText(Control::ArraySizeLabeledEdit, std::to_string(size));
        view.RepaintNow();

        // Index 254 holds 255 and index 255 holds 1 again. As no source byte is 0, a byte the move
        // left out differs from the cleared destination; and as the period is not 256, a copy
        // taken from 256 bytes off differs too.
        FillRepeating(source, n, kCountingBytes.data(), 255);  // (i mod 255) + 1, never 0
        // Clearing n bytes is enough: the previous size wrote below n, and its check found
        // everything from there on still zero.
        std::memset(dest, 0, n);
        CallGuardedMove(source, dest, size, limits.callTimeLimit);
        buffers.CheckSlack("ValidateArrayCopy");

        if (std::memcmp(dest, source, n) != 0) {
            ShowWrongByte(view, buffers, static_cast<size_t>(std::mismatch(dest, dest + n, source).first - dest));
            throw std::runtime_error("Move failed array copy test " + std::to_string(size));
        }
        // At the largest size nothing is left to check, and IsAllZero holds for a count of 0.
        if (!IsAllZero(dest + n, checked - n)) {
            // The slower search for the position runs only once a stray byte is known to exist, so
            // it finds one before the end.
            const auto written = std::find_if(dest + n, dest + checked, [](uint8_t b) { return b != 0; });
            ShowWrongByte(view, buffers, static_cast<size_t>(written - dest));
            throw std::runtime_error("Move failed array copy test");
        }

        // The text changes once a second; formatting it once per size would cost more than small moves.
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - runStart);
        if (elapsed != shownTime) {
            shownTime = elapsed;
            runTimeText = ElapsedTimeText(elapsed);
        }
        view.SetEditText(Control::RunTimeEdit, runTimeText);
    }
}

}  // namespace ostrel
