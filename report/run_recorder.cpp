#include "report/run_recorder.h"

namespace ostrel::report {

void RunRecorder::BeginBenchmark(const std::string& candidate, int repetition) {
    BenchmarkRun run;
    run.candidate = candidate;
    run.repetition = repetition;
    run.failed = true;
    data_.benchmarks.push_back(std::move(run));
}

BenchListeners RunRecorder::Listeners() {
    return {[this](const MeasuredSize& size) { SizeMeasured(size); },
            [this](const MeasuredRun& run) { RunMeasured(run); }};
}

void RunRecorder::AddValidation(const std::string& name, const ValidationOutcome& outcome) {
    data_.validation.push_back({name, outcome.passed, outcome.message, outcome.seconds});
}

void RunRecorder::SizeMeasured(const MeasuredSize& size) {
    // Figures of a run nobody began (a single sub-benchmark of the window) are not kept.
    if (data_.benchmarks.empty()) return;
    BenchmarkRun& run = data_.benchmarks.back();
    run.sizes.push_back({size.subBenchmark, size.step, size.arraySize, size.calls, size.throughput.runTime,
                         size.throughput.noOfBytes, size.throughput.bytesPerSec,
                         size.throughput.mBytesPerSec});
    SubBenchmarkResult& sub = run.subBenchmarks.at(static_cast<size_t>(size.subBenchmark - 1));
    sub.seconds += size.throughput.runTime;
    sub.calls += size.calls;
}

void RunRecorder::RunMeasured(const MeasuredRun& measured) {
    if (data_.benchmarks.empty()) return;
    BenchmarkRun& run = data_.benchmarks.back();
    for (size_t i = 0; i < run.subBenchmarks.size(); ++i) {
        run.subBenchmarks[i].result = measured.results[i];
        run.subBenchmarks[i].weighted = measured.weighted[i];
    }
    run.sum = measured.sum;
    run.failed = false;
}

}  // namespace ostrel::report
