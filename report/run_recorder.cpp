// SPDX-License-Identifier: Apache-2.0
#include "report/run_recorder.h"

#include <algorithm>

namespace ostrel::report {

// Collects benchmark and validation results into one RunData while they are produced. The
// listeners capture this recorder and expect a start, then the sizes, then the end of a run;
// inRun_ marks the time between, when the last benchmark entry is the open one. Calls outside it
// change nothing, so a failure reason has to arrive before the end is reported.
BenchListeners RunRecorder::Listeners() {
    return {[this](const std::string& candidate) { RunStarted(candidate); },
            [this](const MeasuredSize& size) { SizeMeasured(size); },
            [this](const MeasuredRun* run) { RunEnded(run); },
            [this](const std::string& reason) {
                if (inRun_) data_.benchmarks.back().failure = reason;
            }};
}

void RunRecorder::AddValidation(const std::string& name, const ValidationOutcome& outcome) {
    data_.validation.push_back({name, outcome.passed, outcome.message, outcome.seconds});
}

void RunRecorder::RunStarted(const std::string& candidate) {
    BenchmarkRun run;
    run.candidate = candidate;
    // Counted before the new run is appended, so a candidate's first run gets 0 and its third gets
    // 2.
    run.repetition = static_cast<int>(
        std::count_if(data_.benchmarks.begin(), data_.benchmarks.end(),
                      [&](const BenchmarkRun& earlier) { return earlier.candidate == candidate; }));
    run.failed = true;  // until it reports its sum
    data_.benchmarks.push_back(std::move(run));
    inRun_ = true;
}

void RunRecorder::SizeMeasured(const MeasuredSize& size) {
    // A single sub-benchmark of the window is no benchmark run.
    if (!inRun_) return;
    BenchmarkRun& run = data_.benchmarks.back();
    run.sizes.push_back({size.subBenchmark, size.step, size.arraySize, size.calls,
                         size.throughput.runTime, size.throughput.noOfBytes,
                         size.throughput.bytesPerSec, size.throughput.mBytesPerSec});
    // Sub-benchmarks count from 1 and the array from 0. A number out of range makes at() throw.
    // Seconds and calls add up over the sizes.
    SubBenchmarkResult& sub = run.subBenchmarks.at(static_cast<size_t>(size.subBenchmark - 1));
    sub.seconds += size.throughput.runTime;
    sub.calls += size.calls;
}

void RunRecorder::RunEnded(const MeasuredRun* measured) {
    if (!inRun_) return;
    inRun_ = false;
    // A null result leaves the run marked as failed, with the sizes measured so far kept.
    if (measured == nullptr) return;
    BenchmarkRun& run = data_.benchmarks.back();
    for (size_t i = 0; i < run.subBenchmarks.size(); ++i) {
        run.subBenchmarks[i].result = measured->results[i];
        run.subBenchmarks[i].weighted = measured->weighted[i];
    }
    run.sum = measured->sum;
    run.failed = false;
}

}  // namespace ostrel::report
