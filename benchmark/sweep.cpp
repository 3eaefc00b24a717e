#include "benchmark/sweep.h"

#include "benchmark/text_forms.h"

namespace ostrel {

Buffer AllocateBuffer(int64_t length, const char* where) {
    return Buffer(static_cast<size_t>(length), where, Buffer::Uninitialised{});
}

void ProbeMove(const BenchTools& tools, MoveFunction move, const void* source, void* dest,
               int32_t count) {
    if (tools.checkCandidate) TrappedGuardedCall(move, source, dest, count, tools.callTimeLimit);
}

void CheckSlack(const BenchTools& tools, std::initializer_list<Buffer*> buffers, const std::string& where) {
    if (!tools.checkCandidate) return;
    for (Buffer* buffer : buffers) buffer->CheckSlack(where);
}

void StartSweep(MainView& view, const std::string& runningText) {
    view.SetStatusText(runningText);
    view.SetEditText(Control::SummedNoOfMBytesPerSecEdit, "");
    view.SetEditText(Control::SummedArraySizeEdit, "");
    view.SetEditText(Control::NoOfMBytesPerSecMaxEdit, "");
    view.SetProgressPosition(0);
}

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
    CheckArraySize(arraySize, bufferLength);
    view.SetEditText(Control::ArraySizeLabeledEdit, size);
}

void ShowRunTime(MainView& view, long double runTime) {
    view.SetEditText(Control::RunTimeEdit, FixedText(runTime, 1));
}

void ShowThroughput(MainView& view, int64_t mBytesPerSec) {
    view.SetEditText(Control::NoOfMBytesPerSecEdit, std::to_string(mBytesPerSec));
}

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
