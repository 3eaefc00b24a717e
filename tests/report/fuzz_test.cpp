// SPDX-License-Identifier: Apache-2.0
// Both readers fed random bytes, cut-short files and damaged copies of good ones,
// with a fixed seed: nothing may throw or crash, and whatever they read must be sane.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

#include "report/benchmark_json.h"
#include "report/benchmark_log.h"
#include "report/comparison_output.h"
#include "report/run_files.h"
#include "tests/report/log_files.h"
#include "tests/report/results_json.h"

namespace ostrel {
namespace {

// A count, not a time: every build and every machine reads the same inputs.
constexpr int kRounds = 3000;

// All choices draw from one seeded generator in turn, so an added, removed or moved draw changes
// the inputs that come after it.
class Fuzzer {
  public:
    explicit Fuzzer(uint32_t seed) : random_(seed) {}

    // Gives an index from 0 to n - 1. For 0 it must not reach the distribution, because n - 1
    // would wrap round to the largest size_t.
    size_t Below(size_t n) {
        return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(random_);
    }

    // Mostly the bytes the formats are made of, some anything.
    std::string RandomBytes(size_t maximum) {
        static const std::string alphabet = "\t\r\n[]\"{}:,./ 0123456789ABCDEFMove_Sum-e";
        // The + 1 lets the full length occur as well as the empty text.
        std::string bytes(Below(maximum + 1), '\0');
        for (char& c : bytes)
            c = Below(4) == 0 ? static_cast<char>(Below(256)) : alphabet[Below(alphabet.size())];
        return bytes;
    }

    // Makes one to eight edits on its own copy: a byte overwritten, 1 to 16 bytes erased, or up to
    // 16 random bytes inserted. Each position is drawn from the text as the edit before left it.
    // The loop ends early once the text is empty, because there is no byte left to overwrite.
    std::string Damaged(std::string text) {
        for (size_t n = 1 + Below(8); n > 0 && !text.empty(); --n) {
            const size_t at = Below(text.size());
            switch (Below(3)) {
                case 0:
                    text[at] = static_cast<char>(Below(256));
                    break;
                case 1:
                    // The count may reach past the end; erase then stops at the end of the text.
                    text.erase(at, 1 + Below(16));
                    break;
                default:
                    text.insert(at, RandomBytes(16));
                    break;
            }
        }
        return text;
    }

    // The length can be anything from 0 to the whole text, both included.
    std::string Cut(const std::string& text) { return text.substr(0, Below(text.size() + 1)); }

    std::string Variant(const std::string& good) {
        switch (Below(3)) {
            case 0:
                return RandomBytes(4096);
            case 1:
                return Cut(good);
            default:
                return Damaged(good);
        }
    }

  private:
    std::mt19937 random_;
};

// The fatal assertions leave only this function, not the test that called it. The callers
// therefore wrap it in ASSERT_NO_FATAL_FAILURE, which ends the test at the first bad round and
// names that round.
void ExpectSaneRuns(const std::vector<Run>& runs, const std::vector<Diagnostic>& diagnostics,
                    const std::string& file) {
    for (const Diagnostic& diagnostic : diagnostics) ASSERT_EQ(diagnostic.file, file);
    for (const Run& run : runs)
        for (const RunResult& result : run.Results()) {
            ASSERT_FALSE(result.name.empty());
            for (double sum : result.sums) ASSERT_TRUE(std::isfinite(sum) && sum >= 0) << sum;
        }
    // The outputs of whatever was read are valid UTF-8: the strict parser reads the JSON back.
    const Comparison comparison = CompareRuns(runs, std::string(kDefaultBaseline));
    // accept gives false on bad text where parse would throw. The text and CSV outputs after it
    // are made only to see that making them does not throw.
    ASSERT_TRUE(nlohmann::json::accept(ComparisonJsonText(comparison)));
    (void)ComparisonTextLines(comparison);
    (void)ComparisonCsvLines(comparison);
}

// Binary mode keeps the bytes as they are in the file. A file that cannot be opened gives an empty
// text, which shows up later as a wrong count of blocks.
std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(ReaderFuzz, BenchmarkLogReader) {
    test::TempFolder folder;
    const std::string file = folder.File("Move_9.4.1_Benchmark_Yonah.txt");
    // Two blocks, because the cut loop below needs one block that is followed by another.
    test::WriteBenchAllLog(file, 2);
    const std::string good = FileText(file);
    std::vector<Diagnostic> none;
    const BenchmarkLog full = ReadBenchmarkLog("f.txt", good, none);
    ASSERT_EQ(full.blocks.size(), 2u);

    Fuzzer fuzzer(20261224);
    for (int round = 0; round < kRounds; ++round) {
        const std::string text = fuzzer.Variant(good);
        std::vector<Diagnostic> diagnostics;
        const std::vector<ostrel::Run> runs = RunsOfBenchmarkLog("f.txt", text, diagnostics);
        ASSERT_NO_FATAL_FAILURE(ExpectSaneRuns(runs, diagnostics, "f.txt")) << "round " << round;
    }
    // Cut after any line, every block before the cut reads as in the whole file.
    for (size_t end = good.find('\n'); end != std::string::npos; end = good.find('\n', end + 1)) {
        std::vector<Diagnostic> diagnostics;
        const BenchmarkLog cut = ReadBenchmarkLog("f.txt", good.substr(0, end + 1), diagnostics);
        // Has to come before the loop, which uses the index of a cut block on the full list; the
        // check of the result counts does the same for whole[i].
        ASSERT_LE(cut.blocks.size(), full.blocks.size());
        for (size_t b = 0; b < cut.blocks.size(); ++b) {
            const auto& read = cut.blocks[b].results;
            const auto& whole = full.blocks[b].results;
            ASSERT_LE(read.size(), whole.size());
            for (size_t i = 0; i < read.size(); ++i) ASSERT_EQ(read[i].sum, whole[i].sum);
            // Only the last block of a cut text may lack results. A block with another one after
            // it was wholly before the cut.
            if (b + 1 < cut.blocks.size()) {
                ASSERT_EQ(read.size(), whole.size());
            }
        }
    }
}

TEST(ReaderFuzz, JsonReader) {
    const nlohmann::json good = test::ResultsJson({{"Move_RTL_IA32_1", {1000, 1100}},
                                                   {"Move_KYR_SSE2_10", {2000, 2100}},
                                                   {"Move_ZEP_Pas_38", {50, 60}}},
                                                  true);
    // Indented output has line breaks and leading blanks, so cuts and damage fall on those too.
    const std::string text = good.dump(1);
    Fuzzer fuzzer(1224);
    // Besides wrong types there are extreme numbers: 1e308 is so near the largest double that
    // adding it to itself gives infinity, and 18446744073709551615 fits no signed 64-bit integer.
    const nlohmann::json values[] = {nullptr,
                                     true,
                                     -1,
                                     1e308,
                                     "text",
                                     "Move_X/Sum",
                                     nlohmann::json::array(),
                                     nlohmann::json::object(),
                                     18446744073709551615ull};
    const char* keys[] = {"name",           "run_name",         "run_type",
                          "aggregate_name", "repetition_index", "score",
                          "error_occurred"};
    for (int round = 0; round < kRounds; ++round) {
        std::string input;
        if (fuzzer.Below(2) == 0) {
            input = fuzzer.Variant(text);
        } else {
            // Well-formed JSON with values of the wrong kind where the reader looks.
            nlohmann::json changed = good;
            // Refers into changed, so the writes reach this round's copy and good stays whole for
            // the next round.
            auto& benchmarks = changed["benchmarks"];
            // Overwrites one to four fields, perhaps the same one twice. A key that the entry
            // lacks is added by operator[].
            for (size_t n = 1 + fuzzer.Below(4); n > 0; --n)
                benchmarks[fuzzer.Below(benchmarks.size())][keys[fuzzer.Below(std::size(keys))]] =
                    values[fuzzer.Below(std::size(values))];
            if (fuzzer.Below(4) == 0) changed["context"] = values[fuzzer.Below(std::size(values))];
            input = changed.dump();
        }
        std::vector<Diagnostic> diagnostics;
        const std::vector<ostrel::Run> runs = ReadBenchmarkJson("f.json", input, diagnostics);
        ASSERT_NO_FATAL_FAILURE(ExpectSaneRuns(runs, diagnostics, "f.json")) << "round " << round;
    }
}

}  // namespace
}  // namespace ostrel
