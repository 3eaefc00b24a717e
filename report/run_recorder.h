#pragma once
// Keeps what the runs measure as data, as they go: benchmark figures through the
// benchmark's listeners, validation outcomes as they are told.
#include <string>

#include "benchmark/bench_tools.h"
#include "report/run_data.h"
#include "validation/validate_all.h"

namespace ostrel::report {

class RunRecorder {
public:
    // Begins a benchmark run; the figures heard until the next begins belong to it.
    // A run that never reports its sum stays recorded as failed.
    void BeginBenchmark(const std::string& candidate, int repetition);
    // Listeners that fill the current run; the recorder must outlive their use.
    BenchListeners Listeners();

    void AddValidation(const std::string& name, const ValidationOutcome& outcome);

    const RunData& Data() const { return data_; }
    RunData& Data() { return data_; }

private:
    void SizeMeasured(const MeasuredSize& size);
    void RunMeasured(const MeasuredRun& run);

    RunData data_;
};

}  // namespace ostrel::report
