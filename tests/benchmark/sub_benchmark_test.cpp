// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <tuple>

#include "benchmark/benchmark_commands.h"
#include "benchmark/measurement.h"
#include "benchmark/sub_benchmarks.h"
#include "benchmark/text_forms.h"
#include "platform/fault_trap.h"
#include "platform/x87.h"
#include "tests/benchmark/bench_fixture.h"
#include "tests/benchmark/size_lists.h"

namespace ostrel {
namespace {

using test::Event;

// What tells sub-benchmarks 1 to 4 apart.
struct Sweep {
    const char* name;
    // Gives the four functions one signature, so the same tests can drive them. Only SubBenchmark2
    // needs the state, for the cache size.
    std::function<long double(MainView&, const AppState&, const BenchTools&)> run;
    const char* runningText;
    Control series;
    Rgb colour;
    // In measuring order. A size that is measured in several steps, as in sub-benchmark 4, appears
    // once per step.
    std::vector<int64_t> sizes;
    // The maximum set on the progress bar, which is not the number of steps: sub-benchmark 1 sets
    // 47 for 49 sizes, sub-benchmark 4 sets 131 for 141 steps.
    int progressMaximum;
    // Total for the whole sweep: two per step, except in sub-benchmark 2, which asks for none.
    int repaints;
    // Total for the whole sweep: one per size in sub-benchmark 1, two per size in sub-benchmark 2,
    // none in 3 and 4.
    int messageRounds;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const Sweep& sweep, std::ostream* out) {
    *out << sweep.name;
}

std::vector<Sweep> Sweeps() {
    return {
        {"SubBenchmark1",
         [](MainView& v, const AppState&, const BenchTools& t) { return SubBenchmark1(v, t); },
         "Running Sub Benchmark: WithoutCacheFlushes", Control::Series1, kRed,
         test::kSubBenchmark1Sizes, 47, 2 * 49, 49},
        {"SubBenchmark2",
         [](MainView& v, const AppState& s, const BenchTools& t) {
             return SubBenchmark2(v, s.CacheSizeBytes, t);
         },
         "Running Sub Benchmark: WithCacheFlushes", Control::Series2, kBlue,
         test::kSubBenchmark2Sizes, 37, 0, 2 * 40},
        {"SubBenchmark3",
         [](MainView& v, const AppState&, const BenchTools& t) { return SubBenchmark3(v, t); },
         "Running Sub Benchmark: WithCacheCompetition", Control::Series3, kGreen,
         test::kSubBenchmark3Sizes, 47, 2 * 47, 0},
        {"SubBenchmark4",
         [](MainView& v, const AppState&, const BenchTools& t) { return SubBenchmark4(v, t); },
         "Running Sub Benchmark TinyMovesWithoutCacheFlushes", Control::Series5, kMaroon,
         test::SubBenchmark4Steps(), 131, 2 * 141, 0},
    };
}

class SweepTest : public test::BenchFixture, public testing::WithParamInterface<Sweep> {};

// Checks the end state after a full sweep: one summed entry, one point and one timed span per
// step, with the edits and the progress bar left at the last step.
TEST_P(SweepTest, MeasuresEverySizeOnceAndDrawsIt) {
    const Sweep& sweep = GetParam();
    // The point count below would be one too high if the sweep did not clear its series before
    // drawing.
    view.series[sweep.series].push_back({1, 1, kRed});  // an old bar goes first
    sweep.run(view, state, Tools());

    EXPECT_EQ(view.EditText(Control::SummedArraySizeEdit), test::Summed(sweep.sizes));
    EXPECT_EQ(view.EditText(Control::ArraySizeLabeledEdit), std::to_string(sweep.sizes.back()));
    ASSERT_EQ(view.series[sweep.series].size(), sweep.sizes.size());
    for (size_t i = 0; i < sweep.sizes.size(); ++i) {
        EXPECT_EQ(view.series[sweep.series][i].x, sweep.sizes[i]);
        EXPECT_EQ(view.series[sweep.series][i].colour, sweep.colour);
    }
    // SpanTimed is reported once per step, while the counter's frequency is read a single time for
    // the whole sweep.
    EXPECT_EQ(counter.spans.size(), sweep.sizes.size());
    EXPECT_EQ(counter.frequencyReads, 1);
    EXPECT_EQ(view.progressMax, sweep.progressMaximum);
    // The position counts steps, so here it is compared with the number of sizes and not with the
    // maximum.
    EXPECT_EQ(view.progressPosition, static_cast<int>(sweep.sizes.size()));
    EXPECT_EQ(view.repaints, sweep.repaints);
    EXPECT_EQ(view.messageRounds, sweep.messageRounds);
    EXPECT_EQ(view.status, "Finished");
}

TEST_P(SweepTest, StartsWithItsRunningText) {
    const Sweep& sweep = GetParam();
    view.recordEvents = true;
    sweep.run(view, state, Tools());
    const auto running =
        std::find(view.events.begin(), view.events.end(), Event("status", sweep.runningText));
    ASSERT_NE(running, view.events.end());
    // The running text is the first or second event; sub-benchmark 2 sets the axis maximum before
    // it.
    EXPECT_LT(running - view.events.begin(), 2);
    // An Event without a value stands for a cleared field. The results of an earlier sweep must be
    // gone before the progress bar returns to 0.
    EXPECT_EQ(running[1], Event("text", Control::SummedNoOfMBytesPerSecEdit));
    EXPECT_EQ(running[2], Event("text", Control::SummedArraySizeEdit));
    EXPECT_EQ(running[3], Event("text", Control::NoOfMBytesPerSecMaxEdit));
    EXPECT_EQ(running[4], Event("progress", "0"));
}

TEST_P(SweepTest, ZeroRunTimeGivesZeroThroughput) {
    const Sweep& sweep = GetParam();
    // With 0 ticks per read the start and end counts are equal, so each run time is 0 while the
    // frequency stays valid.
    test::SteppingCounter stopped(test::kTicksPerSecond, 0);
    BenchTools tools = Tools();
    tools.counter = &stopped;
    // The sweeps report 0 for a span without length; SubBenchmark5 raises a division by zero in
    // the same situation.
    EXPECT_EQ(sweep.run(view, state, tools), 0);
    EXPECT_EQ(view.EditText(Control::SummedNoOfMBytesPerSecEdit),
              test::Summed(std::vector<int64_t>(sweep.sizes.size(), 0)));
    EXPECT_EQ(view.EditText(Control::RunTimeEdit), "0" + DecimalSeparator() + "0");
    EXPECT_EQ(view.EditText(Control::NoOfMBytesPerSecMinEdit), "0");
    EXPECT_EQ(view.EditText(Control::NoOfMBytesPerSecMaxEdit), "0");
    EXPECT_EQ(view.EditText(Control::NoOfMBytesPerSecAverageEdit), "0");
}

TEST_P(SweepTest, ACounterFailureStopsItWithTheRunningTextShown) {
    const Sweep& sweep = GetParam();
    struct Failure {
        int frequencyRead;
        int countRead;
        const char* message;
    };
    // The numbers are 1-based reads and 0 means that none fails, so the first case fails the
    // frequency read and the second the start read of the first span.
    for (const Failure failure : {Failure{1, 0, "QueryPerformanceFrequency failed"},
                                  Failure{0, 1, "QueryPerformanceCounter failed"}}) {
        // A new view per case, so that a status left by the case before cannot satisfy the check
        // at the end.
        test::RecordingView fresh;
        test::SteppingCounter failing(test::kTicksPerSecond, 1'000);
        failing.failFrequencyRead = failure.frequencyRead;
        failing.failCountRead = failure.countRead;
        BenchTools tools = Tools();
        tools.counter = &failing;
        try {
            sweep.run(fresh, state, tools);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), failure.message);
        }
        // The exception leaves the sweep before it can write "Finished".
        EXPECT_EQ(fresh.status, sweep.runningText);
    }
}

TEST_P(SweepTest, AFailingEndReadStopsTheFirstSize) {
    const Sweep& sweep = GetParam();
    // Sub-benchmark 2 reads the counter at the start, twice per run and at the end. Size 128 makes
    // 78 runs, so its end read is number 2 + 2 x 78 = 158.
    test::SteppingCounter failing(test::kTicksPerSecond, 1'000);
    // The end read of the first size: the second read, after the bracket reads of sub-benchmark 2.
    failing.failCountRead =
        sweep.series == Control::Series2
            ? 2 + 2 * static_cast<int>(
                          NoOfRuns(test::kShortRepetitions.subBenchmark2RunsNumerator, 128))
            : 2;
    BenchTools tools = Tools();
    tools.counter = &failing;
    EXPECT_THROW(sweep.run(view, state, tools), std::runtime_error);
    // The size is listed before it is measured and the point is drawn afterwards, so a failing end
    // read leaves the first without the second.
    EXPECT_EQ(view.EditText(Control::SummedArraySizeEdit), std::to_string(sweep.sizes[0]) + ";");
    EXPECT_TRUE(view.series[sweep.series].empty());
}

TEST_P(SweepTest, ACandidateFailureLeavesIt) {
    const Sweep& sweep = GetParam();
    // An exception thrown by the move function reaches the caller with its type unchanged, and a
    // fault inside it arrives as FaultError.
    CurrentMoveFunction = test::ThrowingMove;
    EXPECT_THROW(sweep.run(view, state, Tools()), std::runtime_error);
    CurrentMoveFunction = test::FaultingMove;
    EXPECT_THROW(sweep.run(view, state, Tools()), FaultError);
    // The sweep must leave the process's control word in place even when it ends by an exception,
    // or later floating point work would run with other settings.
    EXPECT_EQ(ReadFpuControlWord(), kProcessFpuControlWord);
}

INSTANTIATE_TEST_SUITE_P(AllSweeps, SweepTest, testing::ValuesIn(Sweeps()),
                         [](const auto& info) { return std::string(info.param.name); });

using SubBenchmarkTest = test::BenchFixture;

// The text must have at least that many digits: the subtraction is unsigned, and a start past the
// end makes substr throw.
std::string LastHexDigits(const std::string& address, size_t digits) {
    return address.substr(address.size() - digits);
}

TEST_F(SubBenchmarkTest, AlignedAddressesEndInTheRequiredDigits) {
    SubBenchmark1(view, Tools());
    for (Control edit : {Control::AddressSourceEdit, Control::AddressDestEdit}) {
        EXPECT_EQ(view.EditText(edit).size(), 16u);
        // A last hex digit of 0 means a multiple of 16.
        EXPECT_EQ(LastHexDigits(view.EditText(edit), 1), "0");
    }
    // Sub-benchmark 2 wants addresses 4 bytes past a multiple of 16, hence the final 4.
    SubBenchmark2(view, state.CacheSizeBytes, Tools());
    for (Control edit : {Control::AddressSourceEdit, Control::AddressDestEdit})
        EXPECT_EQ(LastHexDigits(view.EditText(edit), 1), "4");
    SubBenchmark4(view, Tools());
    for (Control edit : {Control::AddressSourceEdit, Control::AddressDestEdit}) {
        const std::string last = LastHexDigits(view.EditText(edit), 2);
        // These four endings are the multiples of 64 within 256 bytes.
        EXPECT_TRUE(last == "00" || last == "40" || last == "80" || last == "C0") << last;
    }
    SubBenchmark3(view, Tools());
    for (Control edit : {Control::AddressSourceEdit, Control::AddressDestEdit}) {
        const std::string both = view.EditText(edit);
        // Two addresses of 16 digits with a slash between them. Sub-benchmark 3 has no required
        // last digits, so just the form is checked.
        ASSERT_EQ(both.size(), 33u);
        EXPECT_EQ(both[16], '/');
        EXPECT_EQ(both.find_first_not_of("0123456789ABCDEF/"), std::string::npos);
    }
}

// The blocks lie as buffers declared one after another do: each destination's offset
// within its page differs from its source's by what the lengths before it add up to
// (4,000,032 = 976 pages + 2,336 bytes; 2,000,000 = 488 pages + 1,152).
TEST_F(SubBenchmarkTest, TheBlocksLieRelativeToEachOtherAsAdjacentBuffers) {
    // A field holds one address or two joined by a slash. Part 1 starts at 1 x 17, after 16 digits
    // and the slash.
    const auto address = [](const std::string& text, size_t part) {
        return std::stoull(text.substr(part * 17, 16), nullptr, 16);
    };
    // Works even if the second address is the lower one: the unsigned difference wraps at 2^64,
    // which is a multiple of 4,096, so the remainder stays right.
    const auto apart = [&](Control from, size_t fromPart, Control to, size_t toPart) {
        return (address(view.EditText(to), toPart) - address(view.EditText(from), fromPart)) % 4'096;
    };
    struct Case {
        const char* name;
        std::function<void()> run;
        uint64_t destPastSource;
    };
    // Each run overwrites the address fields, so they are compared right after it. SubBenchmark3
    // has to stay last because the checks after the loop read its two pairs.
    const std::vector<Case> cases = {
        {"SubBenchmark1", [&] { SubBenchmark1(view, Tools()); }, 2'336},
        {"SubBenchmark2", [&] { SubBenchmark2(view, state.CacheSizeBytes, Tools()); }, 2'336},
        // The destination's 64-byte alignment moves it from 201 to 256 bytes past.
        {"SubBenchmark4", [&] { SubBenchmark4(view, Tools()); }, 256},
        {"SubBenchmark3", [&] { SubBenchmark3(view, Tools()); }, 2 * 1'152},
    };
    for (const Case& c : cases) {
        c.run();
        EXPECT_EQ(apart(Control::AddressSourceEdit, 0, Control::AddressDestEdit, 0), c.destPastSource) << c.name;
    }
    // Sub-benchmark 3, the last, shows both pairs: source B after source A, destination B after A.
    EXPECT_EQ(apart(Control::AddressSourceEdit, 0, Control::AddressSourceEdit, 1), 1'152u);
    // Together these fix the order source A, source B, destination A, destination B, with
    // 2,000,000 bytes from one to the next. Source B to destination B is two lengths, 2 x 1,152 =
    // 2,304.
    EXPECT_EQ(apart(Control::AddressDestEdit, 0, Control::AddressDestEdit, 1), 1'152u);
    EXPECT_EQ(apart(Control::AddressSourceEdit, 1, Control::AddressDestEdit, 1), 2 * 1'152u);
}

TEST_F(SubBenchmarkTest, FixedCounterGivesKnownThroughputInSubBenchmark1) {
    // Every span lasts one read step, 1 microsecond: size 2 moves 25 x 2 x 20,000 bytes,
    // size 3 moves 25 x 3 x 13,333 bytes.
    SubBenchmark1(view, Tools());
    // A megabyte is 1,048,576 bytes here. Size 2 moves 1,000,000 bytes in a microsecond, which is
    // 10^12 / 1,048,576 = 953,674; size 3 moves 999,975 bytes and gets 953,650.
    const std::string summed = view.EditText(Control::SummedNoOfMBytesPerSecEdit);
    EXPECT_TRUE(summed.starts_with("953674;953650;")) << summed;
    EXPECT_EQ(view.EditText(Control::RunTimeEdit), FixedText(0.000001L, 1));
    // Size 73,664 rounds its 0.54 runs up to 1 and moves 1,841,600 bytes in the microsecond;
    // the largest sizes make no runs at all.
    EXPECT_EQ(view.EditText(Control::NoOfMBytesPerSecMaxEdit), "1756287");
    // From size 99,446 on, 40,000 / size is below 0.5 and rounds to no runs, so the minimum and
    // the figure of the last size are both 0.
    EXPECT_EQ(view.EditText(Control::NoOfMBytesPerSecMinEdit), "0");
    EXPECT_EQ(view.EditText(Control::NoOfMBytesPerSecEdit), "0");
}

TEST_F(SubBenchmarkTest, SubBenchmark2TakesTheFlushTicksOut) {
    // Size 128: 78 runs; the span holds 2 x 78 + 1 read steps, 78 of them inside walks,
    // so 79 microseconds remain for 9,984 bytes.
    SubBenchmark2(view, state.CacheSizeBytes, Tools());
    // 9,984 bytes in 79 microseconds are 120.5 megabytes per second, shown rounded as 121.
    EXPECT_TRUE(view.EditText(Control::SummedNoOfMBytesPerSecEdit).starts_with("121;"));
    // The span passed to SpanTimed is the raw one of 157 read steps, with the flush ticks still in
    // it; they come off when the throughput is worked out.
    EXPECT_EQ(counter.spans.front(), (2 * 78 + 1) * 1'000);
}

TEST_F(SubBenchmarkTest, SubBenchmark2DoesNotCheckTheReadsAroundAWalk) {
    // Read 1 starts the span and is checked, as is the end read. A failed read in between is
    // passed over and the sweep goes on.
    counter.failCountRead = 2;  // the first read before a walk
    EXPECT_NO_THROW(SubBenchmark2(view, state.CacheSizeBytes, Tools()));
}

TEST_F(SubBenchmarkTest, SubBenchmark2FlushArrayCoversALargeCache) {
    BenchTools tools = Tools();
    // Fewer runs per size keep the walks over the larger flush array short: size 128 makes 8 runs
    // instead of 78.
    tools.repetitions.subBenchmark2RunsNumerator = 1'000;
    EXPECT_NO_THROW(SubBenchmark2(view, 8 * 1024 * 1024, tools));
}

TEST_F(SubBenchmarkTest, SubBenchmark3CreditsBothMoves) {
    // One run of 2,000,000 bytes in 1 millisecond at every size.
    test::SteppingCounter slow(test::kTicksPerSecond, 1'000'000);
    BenchTools tools = Tools();
    tools.counter = &slow;
    // The measured and the competing move add up to 2,000,000 bytes whatever the size, so each of
    // the 47 steps gets 2 x 10^9 / 1,048,576 = 1,907.
    EXPECT_EQ(SubBenchmark3(view, tools), 1907);
    EXPECT_EQ(view.EditText(Control::SummedNoOfMBytesPerSecEdit),
              test::Summed(std::vector<int64_t>(47, 1907)));
    EXPECT_EQ(view.EditText(Control::NoOfMBytesPerSecTotalEdit), std::to_string(47 * 1907));
    EXPECT_EQ(view.EditText(Control::NoOfMBytesPerSecAverageEdit), "1907");
}

TEST_F(SubBenchmarkTest, SubBenchmark4CountsSixteenHundredMovesPerRun) {
    // One run covers 64 start positions with 25 offset pairs each, which makes 1,600 moves. The
    // step moves 16,000 bytes in a microsecond, or 15,259 megabytes per second.
    SubBenchmark4(view, Tools());  // size 1: 10 runs of 1,600 bytes in 1 microsecond
    const std::string summed = view.EditText(Control::SummedNoOfMBytesPerSecEdit);
    EXPECT_TRUE(summed.starts_with("15259;")) << summed;
    std::string seventeenOnes;
    for (int i = 0; i < 17; ++i) seventeenOnes += "1;";
    EXPECT_TRUE(view.EditText(Control::SummedArraySizeEdit).starts_with(seventeenOnes + "2;"));
}

TEST_F(SubBenchmarkTest, SubBenchmark5TimesOneSpan) {
    test::SteppingCounter slow(test::kTicksPerSecond, 1'000'000);  // 1 millisecond
    BenchTools tools = Tools();
    tools.counter = &slow;
    // Set before recording starts, so the event list holds nothing but what SubBenchmark5 does
    // itself.
    view.SetStatusText("before");
    view.recordEvents = true;
    // 119.209... is 125,000,000 / 1,048,576, the megabytes moved in the span. The result comes
    // back unrounded, while the edit shows 119209.
    EXPECT_EQ(SubBenchmark5(view, tools),
              119.20928955078125L / (1'000'000.0L / test::kTicksPerSecond));
    EXPECT_EQ(slow.spans, std::vector<int64_t>{1'000'000});
    const std::vector<std::string> expected = {
        Event("text", Control::NoOfMBytesPerSecEdit, "119209"),
        Event("text", Control::RunTimeEdit, FixedText(0.001L, 1)), Event("status", "Finished")};
    // The whole event list is compared: SubBenchmark5 shows no running text, clears nothing and
    // draws no point.
    EXPECT_EQ(view.events, expected);
}

TEST_F(SubBenchmarkTest, SubBenchmark5MakesTheStatedCalls) {
    // Static because a lambda must capture nothing to be stored as a plain function pointer. They
    // outlive the test, so they are cleared before use.
    static std::vector<std::pair<int, int>> calls;  // (shift, count)
    static const uint8_t* base = nullptr;
    calls.clear();
    CurrentMoveFunction = [](const void* source, void* dest, int32_t count) {
        if (calls.empty()) base = static_cast<const uint8_t*>(source);
        // The source stays the same throughout and only the destination shifts, so the first
        // source serves as the base for the shifts.
        EXPECT_EQ(source, base);
        calls.emplace_back(static_cast<int>(static_cast<uint8_t*>(dest) - base), count);
        // Source and destination overlap when the shift is smaller than the count, so memcpy would
        // not do.
        std::memmove(dest, source, static_cast<size_t>(count));
    };
    SubBenchmark5(view, Tools());
    // The checked calls, every shift and every count of the span at least once, then
    // the timed calls, then the checked calls again.
    ASSERT_GT(calls.size(), 250'000u);
    // What is left besides the 250,000 timed calls is split evenly between the checks before and
    // after. The assertion above keeps the subtraction from wrapping.
    const size_t probes = (calls.size() - 250'000) / 2;
    const std::set<std::pair<int, int>> probed(calls.begin(), calls.begin() + static_cast<ptrdiff_t>(probes));
    // Equal sizes mean that no pair was checked twice in the first round.
    EXPECT_EQ(probed.size(), probes);
    EXPECT_TRUE(std::equal(calls.begin(), calls.begin() + static_cast<ptrdiff_t>(probes), calls.end() - static_cast<ptrdiff_t>(probes)));
    std::set<int> shifts;
    std::set<int> counts;
    for (const auto& [shift, count] : probed) {
        // Shift + count stays within 1,000 bytes, and the count is at least the shift, so the two
        // blocks overlap or touch.
        EXPECT_TRUE(shift >= 1 && shift <= 500 && count >= shift && count <= 1'000 - shift) << shift << " " << count;
        shifts.insert(shift);
        counts.insert(count);
    }
    EXPECT_EQ(shifts.size(), 500u);
    EXPECT_EQ(counts.size(), 999u);
    const std::vector<std::pair<int, int>> timed(calls.begin() + static_cast<ptrdiff_t>(probes),
                                                 calls.end() - static_cast<ptrdiff_t>(probes));
    int64_t bytes = 0;
    for (const auto& [shift, count] : timed) bytes += count;
    // Shift s runs the counts s to 1,000 - s, which average 500. That makes 1,001 - 2s calls per
    // shift, 250,000 in total, and 250,000 x 500 bytes.
    EXPECT_EQ(bytes, 125'000'000);
    EXPECT_EQ(timed.front(), std::make_pair(1, 1));
    // Shift 1 takes the counts 1 to 999 at indexes 0 to 998, so index 999 opens shift 2 with count
    // 2. Shift 500 has the single count 500.
    EXPECT_EQ(timed[998], std::make_pair(1, 999));
    EXPECT_EQ(timed[999], std::make_pair(2, 2));
    EXPECT_EQ(timed.back(), std::make_pair(500, 500));
}

// The calls of the first size of each sweep, in order, as (source, destination, count).
struct RecordedCall {
    const void* source;
    const void* dest;
    int32_t count;
};
// Global because a plain function pointer has no place for state; CallsOfFirstSize empties it
// before a sweep.
std::vector<RecordedCall> recordedCalls;
int32_t recordedCount = 0;  // only calls with this count or the rest of 2,000,000

// Filters by count to pick one size out of a whole sweep, and still does the move. With size 2 it
// also keeps 1,999,998, the competing move of sub-benchmark 3.
void RecordingMove(const void* source, void* dest, int32_t count) {
    if (count == recordedCount || count == sub3::kBytesPerRun - recordedCount)
        recordedCalls.push_back({source, dest, count});
    std::memmove(dest, source, static_cast<size_t>(count));
}

// Runs the whole sweep but returns just the calls of the given size. It leaves RecordingMove
// installed as the current move function.
std::vector<RecordedCall> CallsOfFirstSize(int32_t size, const std::function<void()>& sweep) {
    recordedCalls.clear();
    recordedCount = size;
    CurrentMoveFunction = RecordingMove;
    sweep();
    return recordedCalls;
}

// How far a call's addresses lie from those of the first call.
std::pair<ptrdiff_t, ptrdiff_t> Offsets(const RecordedCall& call, const RecordedCall& first) {
    return {static_cast<const uint8_t*>(call.source) - static_cast<const uint8_t*>(first.source),
            static_cast<const uint8_t*>(call.dest) - static_cast<const uint8_t*>(first.dest)};
}

TEST_F(SubBenchmarkTest, SweepsMakeTheStatedCallsInOrder) {
    // The timed calls alone: without the checked call before each size.
    BenchTools timedOnly = Tools();
    // With the checks on, additional calls of the same size would come before the timed ones and
    // shift the indexes below.
    timedOnly.checkCandidate = false;

    // Sub-benchmark 1, size 2: 20,000 runs of 25 calls, source offsets outer.
    std::vector<RecordedCall> calls = CallsOfFirstSize(2, [&] { SubBenchmark1(view, timedOnly); });
    ASSERT_EQ(calls.size(), 25u * 20'000);
    for (size_t i = 0; i < calls.size(); ++i) {
        const auto [s, d] = Offsets(calls[i], calls[0]);
        // The destination offset changes with each call and the source offset every five. Call 7
        // uses source offset 1 and destination offset 2 of kMisalignments, counted from 0.
        ASSERT_EQ(s, kMisalignments[i / 5 % 5]) << i;
        ASSERT_EQ(d, kMisalignments[i % 5]) << i;
    }

    // Sub-benchmark 4, size 1: 17 steps of 10 runs, start positions outermost.
    calls = CallsOfFirstSize(1, [&] { SubBenchmark4(view, timedOnly); });
    ASSERT_EQ(calls.size(), 17u * 10 * 1'600);
    for (size_t i = 0; i < calls.size(); ++i) {
        const auto [s, d] = Offsets(calls[i], calls[0]);
        // A start position lasts 25 calls and a run 64 of them. Call 30 has start 1, source offset
        // 1 and destination offset 0, and call 1,600 begins the next run at start 0.
        const ptrdiff_t start = static_cast<ptrdiff_t>(i / 25 % 64);
        ASSERT_EQ(s, start + kMisalignments[i / 5 % 5]) << i;
        ASSERT_EQ(d, start + kMisalignments[i % 5]) << i;
    }

    // Sub-benchmark 2, size 128: 78 moves between the same two addresses.
    calls = CallsOfFirstSize(128, [&] { SubBenchmark2(view, state.CacheSizeBytes, timedOnly); });
    ASSERT_EQ(calls.size(), 78u);
    for (const RecordedCall& call : calls) EXPECT_EQ(Offsets(call, calls[0]), std::make_pair(0l, 0l));

    // Sub-benchmark 3, size 2, one run: the measured move, then the competing one.
    calls = CallsOfFirstSize(2, [&] { SubBenchmark3(view, timedOnly); });
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].count, 2);
    // The competing move takes the rest of the 2,000,000 bytes, between a different pair of
    // addresses.
    EXPECT_EQ(calls[1].count, 1'999'998);
    EXPECT_NE(calls[0].source, calls[1].source);
    EXPECT_NE(calls[0].dest, calls[1].dest);
}

// Before the span of a size, each distinct call the span makes, once, guarded.
TEST_F(SubBenchmarkTest, ProbesMakeEveryDistinctCallOfTheSpanFirst) {
    // Local to this test and separate from the Sweep above. The field probes is the number of
    // checked calls expected before the first span.
    struct Sweep {
        int32_t size;
        size_t probes;
        std::function<void()> run;
    };
    const BenchTools tools = Tools();
    // A set, because different starts and offsets can give the same pair of addresses, and such a
    // call is checked once. The expected number is therefore the size of the set and not 1,600.
    std::set<std::pair<int, int>> tinyOffsets;  // start positions and offsets add up
    for (int start = 0; start < 64; ++start)
        for (int s : kMisalignments)
            for (int d : kMisalignments) tinyOffsets.emplace(start + s, start + d);
    for (const Sweep& sweep : {Sweep{2, 25, [&] { SubBenchmark1(view, tools); }},
                               Sweep{128, 1, [&] { SubBenchmark2(view, state.CacheSizeBytes, tools); }},
                               Sweep{2, 2, [&] { SubBenchmark3(view, tools); }},
                               Sweep{1, tinyOffsets.size(), [&] { SubBenchmark4(view, tools); }}}) {
        const std::vector<RecordedCall> calls = CallsOfFirstSize(sweep.size, sweep.run);
        ASSERT_GT(calls.size(), sweep.probes);
        // Two calls count as the same if both addresses and the count agree.
        const auto key = [](const RecordedCall& call) { return std::tuple(call.source, call.dest, call.count); };
        std::set<std::tuple<const void*, const void*, int32_t>> probed;
        std::set<std::tuple<const void*, const void*, int32_t>> timed;
        for (size_t i = 0; i < sweep.probes; ++i) probed.insert(key(calls[i]));
        // The size's later steps (sub-benchmark 4) probe and time the same calls again.
        for (size_t i = sweep.probes; i < calls.size(); ++i) timed.insert(key(calls[i]));
        // A repeated call among the first ones would make the set smaller than the expected
        // number.
        EXPECT_EQ(probed.size(), sweep.probes) << sweep.size;
        // Equality works in both directions: nothing is timed that was not checked first, and
        // nothing is checked that the span does not make.
        EXPECT_EQ(probed, timed) << sweep.size;
    }
}

TEST_F(SubBenchmarkTest, SubBenchmark5ZeroRunTimeIsADivisionByZero) {
    // The start and end reads are equal, so the run time that SubBenchmark5 divides by is 0.
    test::SteppingCounter stopped(test::kTicksPerSecond, 0);
    BenchTools tools = Tools();
    tools.counter = &stopped;
    try {
        SubBenchmark5(view, tools);
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Floating point division by zero");
    }
    // The control word has to be back in place after the division error has left the function as
    // an exception.
    EXPECT_EQ(ReadFpuControlWord(), kProcessFpuControlWord);
}

TEST_F(SubBenchmarkTest, SubBenchmark5CounterFailures) {
    // SubBenchmark5 times one span, so read 1 is its start and read 2 its end; both are checked.
    for (int read : {1, 2}) {
        test::SteppingCounter failing(test::kTicksPerSecond, 1'000);
        failing.failCountRead = read;
        BenchTools tools = Tools();
        tools.counter = &failing;
        EXPECT_THROW(SubBenchmark5(view, tools), std::runtime_error);
    }
    counter.failFrequencyRead = 1;
    EXPECT_THROW(SubBenchmark5(view, Tools()), std::runtime_error);
}

TEST_F(SubBenchmarkTest, SubBenchmark1SizeStepOrder) {
    view.recordEvents = true;
    SubBenchmark1(view, Tools());
    // The first size appearing in the list marks the end of the preparation, so this event splits
    // the recording into the part before and the first step.
    const auto first = std::find(view.events.begin(), view.events.end(),
                                 Event("text", Control::SummedArraySizeEdit, "2;"));
    ASSERT_NE(first, view.events.end());
    const std::vector<std::string> expected = {
        Event("text", Control::SummedArraySizeEdit, "2;"),
        Event("text", Control::ArraySizeLabeledEdit, "2"),
        Event("repaint"),
        Event("messages"),
        Event("text", Control::RunTimeEdit, FixedText(0.000001L, 1)),
        Event("point", Control::Series1, std::to_string(2.0) + "," + std::to_string(953674.0)),
        Event("text", Control::NoOfMBytesPerSecEdit, "953674"),
        Event("text", Control::NoOfMBytesPerSecTotalEdit, "953674"),
        Event("text", Control::NoOfMBytesPerSecAverageEdit, "953674"),
        Event("text", Control::NoOfMBytesPerSecMinEdit, "953674"),
        Event("text", Control::NoOfMBytesPerSecMaxEdit, "953674"),
        Event("text", Control::SummedNoOfMBytesPerSecEdit, "953674;"),
        Event("progress", "1"),
        Event("repaint"),
        Event("text", Control::SummedArraySizeEdit, "2;3;"),
    };
    // The list runs on to the next size's first event, which shows that nothing else happens
    // between two steps. After one size the total, average, minimum and maximum are all the same
    // figure.
    EXPECT_EQ(std::vector<std::string>(first, first + static_cast<long>(expected.size())),
              expected);
    const std::vector<std::string> before = {
        Event("status", "Running Sub Benchmark: WithoutCacheFlushes"),
        Event("text", Control::SummedNoOfMBytesPerSecEdit),
        Event("text", Control::SummedArraySizeEdit),
        Event("text", Control::NoOfMBytesPerSecMaxEdit),
        Event("progress", "0"),
        Event("axis maximum", std::to_string(3'999'999.0)),
        Event("clear series", Control::Series1),
        Event("text", Control::AddressSourceEdit, view.EditText(Control::AddressSourceEdit)),
        Event("text", Control::AddressDestEdit, view.EditText(Control::AddressDestEdit)),
        Event("progress max", "47"),
    };
    // Everything before the first step is compared, so an additional event in the preparation
    // fails here.
    EXPECT_EQ(std::vector<std::string>(view.events.begin(), first), before);
    EXPECT_EQ(view.events.back(), Event("status", "Finished"));
}

TEST_F(SubBenchmarkTest, SubBenchmark3ShowsTheFigureBeforeThePoint) {
    view.recordEvents = true;
    SubBenchmark3(view, Tools());
    const auto shown =
        std::find_if(view.events.begin(), view.events.end(), [](const std::string& event) {
            // The colon after the control name matches a field being given a value, so a mere
            // clearing is passed over.
            return event.starts_with(Event("text", Control::NoOfMBytesPerSecEdit) + ": ");
        });
    ASSERT_NE(shown, view.events.end());
    // The order is the reverse of sub-benchmark 1, where the point is drawn before the figure is
    // shown.
    EXPECT_TRUE(shown[1].starts_with(Event("point", Control::Series3, std::to_string(2.0))));
}

TEST_F(SubBenchmarkTest, SubBenchmark2SetsTheAxisFirst) {
    view.recordEvents = true;
    SubBenchmark2(view, state.CacheSizeBytes, Tools());
    EXPECT_EQ(view.events.front(), Event("axis maximum", std::to_string(4'000'000.0)));
}

TEST_F(SubBenchmarkTest, SubBenchmarks3And4LeaveTheAxisAlone) {
    // An arbitrary value that no sweep sets, so a change by either of the two would show.
    view.SetBottomAxisMaximum(1234);
    SubBenchmark3(view, Tools());
    SubBenchmark4(view, Tools());
    EXPECT_EQ(view.bottomAxisMaximum, 1234);
}

// The speed buttons.

TEST_F(SubBenchmarkTest, SpeedButtonsShowTheWeightedResult) {
    test::SteppingCounter slow(test::kTicksPerSecond, 1'000'000);
    BenchTools tools = Tools();
    tools.counter = &slow;
    SubBenchmark3SpeedButtonClick(view, state, tools);
    EXPECT_EQ(view.EditText(Control::SubBenchmark3Edit), "1583");  // 1907 x 0.83
    // Switched on after the first button, so the last event checked below belongs to button 5.
    view.recordEvents = true;
    SubBenchmark5SpeedButtonClick(view, state, tools);
    EXPECT_EQ(view.EditText(Control::SubBenchmark5Edit), "14484");  // 119209.29 x 0.1215
    EXPECT_EQ(view.events.back(), Event("repaint"));

    SubBenchmark1SpeedButtonClick(view, state, Tools());
    test::RecordingView alone;
    // The button's field can be predicted by running the same sub-benchmark again: the counter
    // moves by fixed steps, so spans do not depend on the real time or on earlier reads.
    const long double result1 = SubBenchmark1(alone, Tools());
    EXPECT_EQ(view.EditText(Control::SubBenchmark1Edit),
              FixedText(static_cast<double>(result1 * 0.35), 0));
    SubBenchmark2SpeedButtonClick(view, state, Tools());
    EXPECT_EQ(
        view.EditText(Control::SubBenchmark2Edit),
        FixedText(static_cast<double>(SubBenchmark2(alone, state.CacheSizeBytes, Tools()) * 1.6),
                  0));
}

TEST_F(SubBenchmarkTest, SpeedButton4ScalesTheAxisTo55) {
    view.recordEvents = true;
    SubBenchmark4SpeedButtonClick(view, state, Tools());
    // The axis is set before the sweep starts, and the sweep does not touch it, so 55 is still
    // there at the end.
    EXPECT_EQ(view.events.front(), Event("axis maximum", std::to_string(55.0)));
    EXPECT_EQ(view.bottomAxisMaximum, 55);
    test::RecordingView alone;
    EXPECT_EQ(view.EditText(Control::SubBenchmark4Edit),
              FixedText(static_cast<double>(SubBenchmark4(alone, Tools()) * 3.08), 0));
}

TEST_F(SubBenchmarkTest, AFailingSpeedButtonLeavesItsFieldAlone) {
    view.SetEditText(Control::SubBenchmark1Edit, "old");
    CurrentMoveFunction = test::ThrowingMove;
    // The field is written after the sub-benchmark has returned, so an exception on the way leaves
    // the old text.
    EXPECT_THROW(SubBenchmark1SpeedButtonClick(view, state, Tools()), std::runtime_error);
    EXPECT_EQ(view.EditText(Control::SubBenchmark1Edit), "old");
}

}  // namespace
}  // namespace ostrel
