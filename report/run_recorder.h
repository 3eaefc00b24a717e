// SPDX-License-Identifier: Apache-2.0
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
    // Listeners that record every benchmark run; the recorder must outlive their use.
    // Runs of the same candidate are its repetitions, in order.
    BenchListeners Listeners();

    void AddValidation(const std::string& name, const ValidationOutcome& outcome);

    const RunData& Data() const { return data_; }
    RunData& Data() { return data_; }

  private:
    void RunStarted(const std::string& candidate);
    void SizeMeasured(const MeasuredSize& size);
    void RunEnded(const MeasuredRun* measured);

    RunData data_;
    bool inRun_ = false;
};

}  // namespace ostrel::report
