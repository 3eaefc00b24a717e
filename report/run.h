#pragma once
// One run of the benchmark on one machine, as the comparison puts it in a column:
// a block of a benchmark log, or a repetition (or the medians) of a JSON file.
#include <cstdint>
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

class Run {
  public:
    // More candidates than any real run has; an input naming more is not trusted.
    static constexpr size_t kMaxCandidates = 1000;

    std::string source;          // the file and where in it, e.g. "a.txt, block at line 23"
    std::string processorClass;  // empty when unknown
    std::string clockMhz;  // the processor description's clock, e.g. "2394.5"; empty when unknown
    std::string date;      // as the input writes it
    std::vector<SizeCurve> sizes;  // JSON results only

    const std::vector<RunResult>& Results() const { return results_; }
    // The result of name, added when new; null when the run is full.
    RunResult* ResultOf(const std::string& name);

  private:
    std::vector<RunResult> results_;  // in the order met
    std::unordered_map<std::string, size_t> index_;
};

}  // namespace ostrel
