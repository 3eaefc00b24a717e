// SPDX-License-Identifier: Apache-2.0
#pragma once
// One run of the benchmark on one machine, as the comparison puts it in a column:
// a block of a benchmark log, or a repetition (or the medians) of a JSON file.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ostrel {

struct RunResult {
    std::string name;
    std::vector<double> sums;  // a candidate benchmarked more than once in the run has several
    bool failed = false;       // a "Failed" line or an entry with an error
    // Where sums holds the median of repetitions: the repetitions' own sums, for the
    // statistics; empty otherwise (then sums are the repetitions).
    std::vector<double> repetitions;
};

// Bytes per second against the size for one candidate and sub-benchmark (1 to 4),
// ascending sizes: the median over the run's repetitions and, within sub-benchmark 4,
// over the size's recurrences.
struct SizePoint {
    int64_t size = 0;
    double bytesPerSecond = 0;
    size_t samples = 0;
};
struct SizeCurve {
    std::string candidate;
    int subBenchmark = 0;
    std::vector<SizePoint> points;
};

// More runs than any comparison needs; the inputs' runs beyond it are left out.
inline constexpr size_t kMaxRuns = 1000;

class Run {
  public:
    // More candidates than any real run has; an input naming more is not trusted.
    static constexpr size_t kMaxCandidates = 1000;
    // A heading text longer than this would widen every cell of its column.
    static constexpr size_t kMaxHeadingBytes = 64;

    std::string source;          // the file and where in it, e.g. "a.txt, block at line 23"
    std::string processorClass;  // empty when unknown
    std::string clockMhz;  // the processor description's clock, e.g. "2394.5"; empty when unknown
    std::string date;      // as a log header writes it (a JSON file's ISO date converted)
    std::string table;     // empty: benchmark sums; else the workload level its scores are of
    std::vector<SizeCurve> sizes;  // JSON results only

    // Sets class, clock and date; one longer than kMaxHeadingBytes is left empty
    // (unknown), and the result is then false.
    bool SetHeading(const std::string& processorClass, const std::string& clock,
                    const std::string& date);

    const std::vector<RunResult>& Results() const { return results_; }
    // The result of name, added when new; null when the run is full.
    RunResult* ResultOf(const std::string& name);
    // The result of name; null when the run has none.
    const RunResult* Find(const std::string& name) const;
    void ForEachResult(const std::function<void(RunResult&)>& change);

  private:
    std::vector<RunResult> results_;  // in the order met
    std::unordered_map<std::string, size_t> index_;
};

}  // namespace ostrel
