// SPDX-License-Identifier: Apache-2.0
#include "workload/sequence.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "app/call_frame.h"
#include "app/guarded_move.h"
#include "benchmark/tick_counter.h"
#include "platform/data_folder.h"
#include "workload/levels.h"
#include "workload/mix_catalog.h"
#include "workload/sequence_loop.h"
#include "workload/workload_run.h"

namespace ostrel::workload {
namespace {

SizeMix Mix(std::vector<Weighted> sizes, double overlap = 0, AlignmentTable alignment = {}) {
    SizeMix mix;
    mix.name = "Test";
    mix.sizes = std::move(sizes);
    mix.overlapProbability = overlap;
    mix.sourceAlignment = alignment;
    mix.destAlignment = std::move(alignment);
    return mix;
}

// Treats both as half-open ranges, so blocks that only touch do not overlap: with a count of 64,
// offsets 0 and 63 overlap, 0 and 64 do not. The 64-bit copies keep the sums from wrapping as
// 32-bit unsigned values would.
bool Overlap(const SequenceCall& call) {
    const int64_t s = call.sourceOffset, d = call.destOffset;
    return s < d + call.count && d < s + call.count;
}

TEST(Sequence, TheSameSeedGivesTheSameCallsAnotherSeedOthers) {
    const SizeMix mix = Mix({{1, 0.5}, {100, 0.5}}, 0.3, {{8, 0.5}, {64, 0.5}});
    const CallSequence a = DrawSequence(mix, 1 << 16, 1000, 7);
    const CallSequence b = DrawSequence(mix, 1 << 16, 1000, 7);
    const CallSequence c = DrawSequence(mix, 1 << 16, 1000, 8);
    ASSERT_EQ(a.calls.size(), 1000u);
    // Comparing raw bytes covers every field of the 1000 calls at once, including the order they
    // come in.
    EXPECT_EQ(0, std::memcmp(a.calls.data(), b.calls.data(), 1000 * sizeof(SequenceCall)));
    EXPECT_NE(0, std::memcmp(a.calls.data(), c.calls.data(), 1000 * sizeof(SequenceCall)));
    // Seed, mix name and level each alter the result on their own, so two levels of one mix do not
    // replay the same calls.
    EXPECT_NE(SequenceSeed(1, "A", "L1"), SequenceSeed(1, "A", "L2"));
    EXPECT_NE(SequenceSeed(1, "A", "L1"), SequenceSeed(1, "B", "L1"));
    EXPECT_NE(SequenceSeed(1, "A", "L1"), SequenceSeed(2, "A", "L1"));
    // Fixed by the generator of our own, whatever the standard library: a change here
    // changes the calls behind every figure published with a seed.
    const SequenceCall first[] = {{2752, 43096, 100, 0}, {33600, 20480, 1, 0}, {37416, 56856, 1, 0}};
    EXPECT_EQ(0, std::memcmp(a.calls.data(), first, sizeof first));
    EXPECT_EQ(SequenceSeed(1, "MemmoveGoogleA", "L1"), 13590595283022344209ull);
}

TEST(Sequence, SizesFollowTheMixAndCallsSpreadOverTheWorkingSet) {
    const SizeMix mix = Mix({{0, 0.1}, {8, 0.2}, {300, 0.7}});
    const int64_t workingSet = 1 << 20;
    const CallSequence sequence = DrawSequence(mix, workingSet, 100000, 1);
    // The largest size needs only 4 x 300 + 256 = 1456 bytes, so the buffer is no bigger than the
    // working set.
    EXPECT_EQ(sequence.bufferBytes, workingSet);
    std::map<int32_t, int> counts;
    int64_t bytes = 0, low = 0, high = 0;
    for (const SequenceCall& call : sequence.calls) {
        ++counts[call.count];
        bytes += call.count;
        ASSERT_LE(call.sourceOffset + call.count, workingSet);
        ASSERT_LE(call.destOffset + call.count, workingSet);
        ASSERT_TRUE(call.count == 0 || !Overlap(call));
        (call.destOffset < workingSet / 2 ? low : high) += 1;
    }
    EXPECT_EQ(bytes, sequence.bytes);
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_NEAR(counts[0] / 1e5, 0.1, 0.01);
    EXPECT_NEAR(counts[8] / 1e5, 0.2, 0.01);
    EXPECT_NEAR(counts[300] / 1e5, 0.7, 0.01);
    // Half of the destinations should lie in the lower half of the buffer; offsets crowding at one
    // end would shift this share.
    EXPECT_NEAR(static_cast<double>(low) / 1e5, 0.5, 0.01);
}

TEST(Sequence, OverlapsWithTheMixsProbabilityInBothDirectionsAtAnyDistance) {
    const SizeMix mix = Mix({{64, 1}}, 0.25);
    const CallSequence sequence = DrawSequence(mix, 1 << 16, 40000, 3);
    int overlapping = 0, upwards = 0;
    std::map<int64_t, int> distances;
    for (const SequenceCall& call : sequence.calls) {
        if (!Overlap(call)) continue;
        ++overlapping;
        upwards += call.destOffset > call.sourceOffset;
        // The offsets are unsigned 32-bit values. Widening one first makes the difference signed,
        // where a destination below its source would otherwise wrap to a huge distance.
        const int64_t distance = std::llabs(int64_t{call.destOffset} - call.sourceOffset);
        // Distance 0 would be a move onto itself and 64 would no longer overlap, which leaves 1 to
        // 63 for calls of 64 bytes.
        ASSERT_GE(distance, 1);
        ASSERT_LE(distance, 63);
        ++distances[distance];
    }
    EXPECT_NEAR(overlapping / 40000.0, 0.25, 0.02);
    EXPECT_NEAR(static_cast<double>(upwards) / overlapping, 0.5, 0.03);
    // About 10,000 overlapping calls over 63 distances is some 160 for each, so a missing one
    // points to the draw and not to chance.
    EXPECT_EQ(distances.size(), 63u);
}

TEST(Sequence, PointersTakeTheAlignmentClassesOfTheTable) {
    // 8: aligned to 8 but not 16; 64: to 64.
    const SizeMix mix = Mix({{5, 1}}, 0, {{8, 0.5}, {64, 0.5}});
    const CallSequence sequence = DrawSequence(mix, 1 << 16, 20000, 5);
    int eights = 0;
    for (const SequenceCall& call : sequence.calls)
        for (const uint32_t offset : {call.sourceOffset, call.destOffset}) {
            if (offset % 64 == 0) continue;
            // A remainder of 8 modulo 16 is a multiple of 8 but not of 16. Offsets divisible by 64
            // were passed over above, so any other alignment fails here.
            ASSERT_EQ(offset % 16, 8u) << offset;
            ++eights;
        }
    // Each of the 20,000 calls has two pointers, hence the 40,000.
    EXPECT_NEAR(eights / 40000.0, 0.5, 0.02);
    // Without a table, any byte offset.
    const CallSequence plain = DrawSequence(Mix({{5, 1}}), 1 << 16, 2000, 5);
    std::map<uint32_t, int> residues;
    for (const SequenceCall& call : plain.calls) ++residues[call.sourceOffset % 64];
    EXPECT_EQ(residues.size(), 64u);
}

TEST(Sequence, ACallLargerThanTheWorkingSetGetsRoomOfItsOwn) {
    const SizeMix mix = Mix({{16, 0.5}, {100000, 0.5}}, 0.5);
    const int64_t workingSet = 4096;
    const CallSequence sequence = DrawSequence(mix, workingSet, 2000, 9);
    // The largest size sets the buffer once it outgrows the working set: four times that size plus
    // 256 bytes, here 400,256.
    EXPECT_EQ(sequence.bufferBytes, 4 * 100000 + 256);
    for (const SequenceCall& call : sequence.calls) {
        ASSERT_LE(int64_t{call.sourceOffset} + call.count, sequence.bufferBytes);
        ASSERT_LE(int64_t{call.destOffset} + call.count, sequence.bufferBytes);
        if (call.count == 16) {  // the small ones stay within the working set
            ASSERT_LE(call.sourceOffset + 16u, workingSet);
            ASSERT_LE(call.destOffset + 16u, workingSet);
        }
    }
    EXPECT_THROW(DrawSequence(Mix({{kMaxMixSize + 1, 1}}), 4096, 1, 1), std::invalid_argument);
}

// Needs a sequence with at least one call, as it divides by their number.
double MeanCount(const CallSequence& sequence) {
    return static_cast<double>(sequence.bytes) / static_cast<double>(sequence.calls.size());
}

// Most of a fleet mix's bytes are in calls rarer than one in a sequence: drawn one by one,
// the mean count of a short sequence moved with the seed by a fifth.
TEST(Sequence, EveryShippedMixsSequenceHasTheMixsMeanCountAtEveryLength) {
    std::vector<Diagnostic> diagnostics;
    const std::vector<SizeMix> mixes = ReadShippedMixes(DataFolder(), diagnostics);
    // Without this an empty catalogue would pass, because the loops below would check nothing.
    ASSERT_GE(mixes.size(), 40u);
    // The shortest and longest sequences and those of typical levels.
    const WorkloadLimits limits;
    std::vector<size_t> lengths = {limits.shortestSequence, limits.longestSequence};
    for (const Level& level : HostLevels())
        lengths.push_back(SequenceLength(level.bytes, limits.shortestSequence, limits.longestSequence));
    for (const SizeMix& mix : mixes)
        for (const size_t length : lengths) {
            const CallSequence sequence = DrawSequence(mix, 1 << 16, length, 1);
            ASSERT_EQ(sequence.calls.size(), length);
            // Dividing by the mix's mean makes the tolerance 2 percent for small and large mixes
            // alike.
            EXPECT_NEAR(MeanCount(sequence) / mix.MeanSize(), 1, 0.02) << mix.name << " " << length;
        }
}

TEST(Sequence, TheSeedOrdersTheCountsButKeepsHowManyOfEach) {
    // Ten rare sizes, each 0.41 calls in 4,096, carry a fifth of the bytes.
    std::vector<Weighted> sizes = {{1, 0.5}, {9, 0.25}, {300, 0.249}};
    for (int64_t size = 70'000; size < 70'010; ++size) sizes.push_back({size, 0.0001});
    // The mean is about 147.45 bytes. Ten calls give whole counts of 5, 2 and 2; the one left over
    // goes to 300, as about 851 of the 1,474 bytes are still open. A single call has only 147
    // bytes to fill, too few for 300, so 9 is expected.
    const SizeMix mix = Mix(sizes);
    struct Case {
        size_t calls;
        std::map<int32_t, int> counts;
    };
    // Whole calls first (1,019 of 300), then the largest fractions that fit: four of the
    // rare sizes and one more of 300.
    for (const Case& c : {Case{4096, {{1, 2048}, {9, 1024}, {300, 1020}, {70006, 1}, {70007, 1}, {70008, 1}, {70009, 1}}},
                          Case{10, {{1, 5}, {9, 2}, {300, 3}}}, Case{1, {{9, 1}}}}) {
        std::vector<int32_t> first;
        for (const uint64_t seed : {1, 2, 3}) {
            const CallSequence sequence = DrawSequence(mix, int64_t{1} << 20, c.calls, seed);
            std::map<int32_t, int> counts;
            std::vector<int32_t> order;
            for (const SequenceCall& call : sequence.calls) {
                ++counts[call.count];
                order.push_back(call.count);
            }
            EXPECT_EQ(counts, c.counts) << c.calls << " calls, seed " << seed;
            if (seed == 1) first = order;
            else if (c.calls == 4096) EXPECT_NE(order, first) << seed;
        }
    }
}

TEST(Sequence, ItsLengthCoversTheWorkingSetWithinBounds) {
    // 32 MiB gives 262,144 calls, one for each 128 bytes. At that rate 48 KiB would get 384 and 1
    // GiB over 8 million, so these two end at the lower and upper bound.
    EXPECT_EQ(SequenceLength(48 << 10, 4096, 1 << 19), 4096u);
    EXPECT_EQ(SequenceLength(int64_t{32} << 20, 4096, 1 << 19), 262144u);
    EXPECT_EQ(SequenceLength(int64_t{1} << 30, 4096, 1 << 19), size_t{1} << 19);
}

TEST(Levels, FromTheCachesWithDramBeyondThem) {
    // The arguments are KiB and the levels hold bytes. DRAM comes out at twice the last-level
    // cache, 64 MiB for 32 and 128 MiB for 64, so that its data cannot fit in the cache.
    const std::vector<Level> levels = LevelsOf(48, 1024, 32768);
    ASSERT_EQ(levels.size(), 4u);
    EXPECT_EQ(levels[0].name, "L1");
    EXPECT_EQ(levels[0].bytes, 48 << 10);
    EXPECT_EQ(levels[1].bytes, 1 << 20);
    EXPECT_EQ(levels[2].name, "LLC");
    EXPECT_EQ(levels[2].bytes, 32 << 20);
    EXPECT_EQ(levels[3].name, "DRAM");
    EXPECT_EQ(levels[3].bytes, int64_t{64} << 20);
    EXPECT_EQ(LevelsOf(32, 512, 65536)[3].bytes, int64_t{128} << 20);
    // No last-level cache known: the L2 stands for it.
    EXPECT_EQ(LevelsOf(32, 512, 0)[2].bytes, 512 << 10);
    EXPECT_EQ(LevelsOf(0, 0, 0)[0].bytes, 32 << 10);
    for (const Level& level : HostLevels()) EXPECT_GT(level.bytes, 0) << level.name;
}

// Records what the loop passes.
struct Seen {
    const void* source;
    void* dest;
    int32_t count;
};
// Shared by the whole file because the loop takes a plain function, which can carry no state of
// its own. A test has to clear it before it counts calls.
std::vector<Seen> seen;
// Stores the pointers without touching the memory behind them.
void RecordingMove(const void* source, void* dest, int32_t count) {
    seen.push_back({source, dest, count});
}

// Each reading is 100 more than the last, starting at 100, so the values tell how many times and
// in which order the clock was read.
class FixedCounter : public TickCounter {
  public:
    bool Frequency(int64_t& ticks) override {
        ticks = 1'000'000'000;
        return true;
    }
    bool Count(int64_t& ticks) override {
        ticks = now += 100;
        return true;
    }
    int64_t now = 0;
};

TEST(TimedLoop, MakesEveryCallOfEveryRoundToBasePlusItsOffsetsBetweenTwoCounts) {
    const std::vector<SequenceCall> calls = {{0, 100, 5, 0}, {7, 3, 0, 0}, {4000, 12, 99, 0}};
    std::vector<uint8_t> buffer(8192);
    FixedCounter counter;
    seen.clear();
    EnsureCandidateStack();  // the span's calls run on it
    const SpanCounts counts = TimeSequence(&counter, RecordingMove, buffer.data(), calls.data(), 3, 2);
    // Its registers ended where they must: the span's checks found nothing.
    EXPECT_NO_THROW(RaiseSpanVerdict(LastCallFrame(), "Workload"));
    EXPECT_EQ(counts.start, 100);
    // 200 is the second reading: the clock is read once before the first call and once after the
    // last, not between rounds.
    EXPECT_EQ(counts.end, 200);
    ASSERT_EQ(seen.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        // The second round repeats the three calls in the same order, so call 4 is call 1 again.
        const SequenceCall& call = calls[i % 3];
        EXPECT_EQ(seen[i].source, buffer.data() + call.sourceOffset);
        EXPECT_EQ(seen[i].dest, buffer.data() + call.destOffset);
        EXPECT_EQ(seen[i].count, call.count);
    }
    seen.clear();
    // Zero rounds and, below, zero calls must both end properly without a single move. The record
    // is cleared once and stays empty through both.
    TimeSequence(&counter, RecordingMove, buffer.data(), calls.data(), 3, 0);
    EXPECT_NO_THROW(RaiseSpanVerdict(LastCallFrame(), "Workload"));
    TimeSequence(&counter, RecordingMove, buffer.data(), calls.data(), 0, 5);
    EXPECT_NO_THROW(RaiseSpanVerdict(LastCallFrame(), "Workload"));
    EXPECT_TRUE(seen.empty());
}

}  // namespace
}  // namespace ostrel::workload
