// SPDX-License-Identifier: Apache-2.0
#include "benchmark/sweep.h"

#include <set>
#include <stdexcept>
#include <utility>

#include "benchmark/text_forms.h"

namespace ostrel {

// The contents are indeterminate until the caller fills them, so nothing may read the buffer
// before that.
Buffer AllocateBuffer(int64_t length, const char* where) {
    return Buffer(static_cast<size_t>(length), where, Buffer::Uninitialised{});
}

std::vector<Buffer> AdjacentBuffers(std::initializer_list<int64_t> lengths, const char* where) {
    std::vector<Buffer> buffers;
    // Room for all buffers up front: the vector never reallocates while it grows, so no buffer is
    // moved and the reference to the last one stays valid.
    buffers.reserve(lengths.size());
    for (const int64_t length : lengths) {
        if (buffers.empty()) {
            buffers.push_back(AllocateBuffer(length, where));
        } else {
            const Buffer& before = buffers.back();
            // A buffer at page offset 64 with 1,000 bytes makes the next one ask for offset 1,064.
            // Only the position within the page follows on; the blocks themselves are separate
            // allocations.
            buffers.emplace_back(static_cast<size_t>(length), where, Buffer::Uninitialised{},
                                 Buffer::AtPageOffset{before.PageOffset() + before.size()});
        }
    }
    return buffers;
}

void CheckMoves(const BenchTools& tools, MoveFunction move, const std::vector<SlackedBlock*>& blocks,
                const std::vector<MoveCall>& calls, const std::string& where, const std::string& blockName,
                uint32_t pattern) {
    if (!tools.checkCandidate) return;
    // Taken before the first call and compared after the last, so a change that any of the calls
    // leaves behind is noticed. A failure raised by CheckCalls skips the comparison.
    ProcessState state;
    CheckCalls(move, blocks, calls, {where, blockName, false, pattern, tools.callTimeLimit});
    state.Check();
}

std::string SizeWhere(int subBenchmark, int64_t arraySize) {
    return "sub-benchmark " + std::to_string(subBenchmark) + " at " + std::to_string(arraySize) + " bytes";
}

std::vector<MoveCall> MisalignedCalls(const uint8_t* source, uint8_t* dest, int32_t count,
                                      int positions) {
    // Start positions and offsets add up: many pairs recur.
    std::set<std::pair<int, int>> offsets;
    // The set keeps each pair once: position 0 with misalignments 1 and 2 gives the same pair as
    // position 1 with 0 and 1. It also sorts them by source offset, then destination offset, so
    // the calls come out in a fixed order.
    for (int position = 0; position < positions; ++position)
        for (int s : kMisalignments)
            for (int d : kMisalignments) offsets.emplace(position + s, position + d);
    std::vector<MoveCall> calls;
    calls.reserve(offsets.size());
    for (const auto& [s, d] : offsets) calls.push_back({source + s, dest + d, count});
    return calls;
}

// Does nothing when candidate checking is off. Otherwise the buffers are looked at in the order
// given, and the first one that raises ends the walk.
void CheckSlack(const BenchTools& tools, std::initializer_list<Buffer*> buffers, const std::string& where) {
    if (!tools.checkCandidate) return;
    for (Buffer* buffer : buffers) buffer->CheckSlack(where);
}

// The two summed fields grow by appending to their own text, so without this a second sweep would
// continue the list of the first.
void StartSweep(MainView& view, const std::string& runningText) {
    view.SetStatusText(runningText);
    view.SetEditText(Control::SummedNoOfMBytesPerSecEdit, "");
    view.SetEditText(Control::SummedArraySizeEdit, "");
    view.SetEditText(Control::NoOfMBytesPerSecMaxEdit, "");
    view.SetProgressPosition(0);
}

// The listener is optional; without one the measurement is dropped.
void TellMeasured(const BenchTools& tools, const MeasuredSize& size) {
    if (tools.listeners.sizeMeasured) tools.listeners.sizeMeasured(size);
}

void ShowAddresses(MainView& view, const std::string& source, const std::string& dest) {
    view.SetEditText(Control::AddressSourceEdit, source);
    view.SetEditText(Control::AddressDestEdit, dest);
}

void BeginSize(MainView& view, int64_t arraySize, int64_t bufferLength) {
    const std::string size = std::to_string(arraySize);
    view.SetEditText(Control::SummedArraySizeEdit,
                     view.EditText(Control::SummedArraySizeEdit) + size + ";");
    // Comes after the append: a size that is refused here already stands in the summed text, while
    // ArraySizeLabeledEdit still shows the previous one.
    CheckArraySize(arraySize, bufferLength);
    view.SetEditText(Control::ArraySizeLabeledEdit, size);
}

void ShowRunTime(MainView& view, long double runTime) {
    view.SetEditText(Control::RunTimeEdit, FixedText(runTime, 1));
}

void ShowThroughput(MainView& view, int64_t mBytesPerSec) {
    view.SetEditText(Control::NoOfMBytesPerSecEdit, std::to_string(mBytesPerSec));
}

// Call ShowThroughput for the same size first: the summed text takes its figure from the edit
// field, not from mBytesPerSec. After 812, a step of 790 turns "812;" into "812;790;".
void AddToStatistics(MainView& view, ThroughputStatistics& statistics, int64_t mBytesPerSec,
                     int32_t step) {
    statistics.Add(mBytesPerSec, step);
    view.SetEditText(Control::NoOfMBytesPerSecTotalEdit, std::to_string(statistics.total));
    view.SetEditText(Control::NoOfMBytesPerSecAverageEdit, FixedText(statistics.average, 0));
    view.SetEditText(Control::NoOfMBytesPerSecMinEdit, std::to_string(statistics.minimum));
    view.SetEditText(Control::NoOfMBytesPerSecMaxEdit, std::to_string(statistics.maximum));
    view.SetEditText(Control::SummedNoOfMBytesPerSecEdit,
                     view.EditText(Control::SummedNoOfMBytesPerSecEdit) +
                         view.EditText(Control::NoOfMBytesPerSecEdit) + ";");
}

}  // namespace ostrel
