// SPDX-License-Identifier: Apache-2.0
#include "workload/sequence.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace ostrel::workload {

namespace {

// SplitMix64: small, fast and fully specified here, unlike the standard distributions.
class Random {
  public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // In [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    // In [0, n), n > 0.
    uint64_t Below(uint64_t n) {
        // The high half of the 128-bit product scales the draw to the range: for n = 10 a draw of
        // 2^63 gives 5.
        return static_cast<uint64_t>((static_cast<unsigned __int128>(Next()) * n) >> 64);
    }

  private:
    uint64_t state_;
};

uint64_t Fnv1a(const std::string& text, uint64_t hash = 0xCBF29CE484222325ull) {
    for (const unsigned char c : text) hash = (hash ^ c) * 0x100000001B3ull;
    return hash;
}

// Draws a value of a normalised distribution through its cumulative weights.
class Drawer {
  public:
    // Keeps a reference, so the table must outlive the drawer. Draw needs a table with entries,
    // since it reads cumulative_.back().
    explicit Drawer(const std::vector<Weighted>& table) : table_(table) {
        double total = 0;
        for (const Weighted& entry : table) cumulative_.push_back(total += entry.probability);
    }
    bool Empty() const { return table_.empty(); }
    int64_t Draw(Random& random) const {
        const double u = random.Unit() * cumulative_.back();
        // Weights 0.25 and 0.75 accumulate to 0.25 and 1: a u of 0.1 picks entry 0, and 0.25
        // already picks entry 1. The min covers a product that rounds up to the total.
        const size_t at = static_cast<size_t>(
            std::upper_bound(cumulative_.begin(), cumulative_.end(), u) - cumulative_.begin());
        return table_[std::min(at, table_.size() - 1)].value;
    }

  private:
    const std::vector<Weighted>& table_;
    std::vector<double> cumulative_;
};

// The counts of a sequence of calls calls, in the mix's order: each size calls x its
// probability times, rounded down, and the calls left over given to sizes with a
// fraction left, one each, largest first while their bytes fit beside the smallest
// ones' for the remaining calls. So the rare large sizes that carry much of a mix's
// bytes are there and the mean count is the mix's as near as whole calls allow, however
// short the sequence.
std::vector<int32_t> QuotaCounts(const std::vector<Weighted>& sizes, size_t calls) {
    const auto n = static_cast<double>(calls);
    std::vector<size_t> quota(sizes.size());
    std::vector<size_t> fractional;  // indices with a fraction left
    size_t given = 0;
    double bytesLeft = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const double exact = n * sizes[i].probability;
        quota[i] = std::min(static_cast<size_t>(exact), calls - given);
        given += quota[i];
        const double fraction = exact - static_cast<double>(quota[i]);
        if (fraction <= 0) continue;
        fractional.push_back(i);
        bytesLeft += fraction * static_cast<double>(sizes[i].value);
    }
    std::sort(fractional.begin(), fractional.end(),
              [&](size_t a, size_t b) { return sizes[a].value < sizes[b].value; });
    std::vector<double> smallest{0};  // smallest[k]: the k smallest sizes added up
    for (const size_t i : fractional) smallest.push_back(smallest.back() + static_cast<double>(sizes[i].value));
    size_t slots = calls - given;
    for (size_t k = fractional.size(); k-- > 0 && slots > 0;) {
        const auto size = static_cast<double>(sizes[fractional[k]].value);
        // Taken when only as many sizes are left as calls, or when it fits.
        if (k + 1 > slots && size + smallest[slots - 1] > bytesLeft) continue;
        ++quota[fractional[k]];
        bytesLeft -= size;
        --slots;
    }
    // Left over only by rounding where no size has a fraction: to the likeliest size.
    if (slots > 0)
        quota[static_cast<size_t>(std::max_element(sizes.begin(), sizes.end(),
                                                   [](const Weighted& a, const Weighted& b) {
                                                       return a.probability < b.probability;
                                                   }) -
                                  sizes.begin())] += slots;
    std::vector<int32_t> counts;
    counts.reserve(calls);
    for (size_t i = 0; i < sizes.size(); ++i)
        counts.insert(counts.end(), quota[i], static_cast<int32_t>(sizes[i].value));
    return counts;
}

// The offsets a pointer of one alignment class may take: phase + k x step.
struct Grid {
    int64_t step = 1;
    int64_t phase = 0;
};

// An alignment of 16 gives step 32 and phase 16: offsets 16, 48, 80 and so on. An empty table
// allows every offset and uses up no random number.
Grid GridOf(const Drawer& alignment, Random& random) {
    if (alignment.Empty()) return {};
    const int64_t a = alignment.Draw(random);
    if (a >= 64) return {64, 0};
    return {2 * a, a};  // aligned to a, not to 2a
}

int64_t FloorDiv(int64_t x, int64_t y) {
    return x >= 0 ? x / y : -((-x + y - 1) / y);
}

// The index k of the first grid point at or above low.
int64_t FirstIndex(const Grid& grid, int64_t low) {
    // Negating a floor gives a ceiling: for step 32, phase 16 and low 20, FloorDiv(-4, 32) is -1,
    // so the index is 1, the point 48.
    return -FloorDiv(grid.phase - low, grid.step);
}

// Points of the grid in [low, high]; none when high < low.
int64_t PointsIn(const Grid& grid, int64_t low, int64_t high) {
    if (high < low) return 0;
    return std::max<int64_t>(0, FloorDiv(high - grid.phase, grid.step) - FirstIndex(grid, low) + 1);
}

int64_t NthPoint(const Grid& grid, int64_t low, int64_t n) {
    return (FirstIndex(grid, low) + n) * grid.step + grid.phase;
}

// A uniform grid point in [low, high], which must hold one.
int64_t PointBetween(const Grid& grid, int64_t low, int64_t high, Random& random) {
    const int64_t points = PointsIn(grid, low, high);
    return NthPoint(grid, low, static_cast<int64_t>(random.Below(static_cast<uint64_t>(points))));
}

}  // namespace

uint64_t SequenceSeed(uint64_t runSeed, const std::string& mixName, const std::string& levelName) {
    Random mixer(runSeed ^ Fnv1a(levelName, Fnv1a(mixName)));
    return mixer.Next();
}

size_t SequenceLength(int64_t workingSetBytes, size_t minimum, size_t maximum) {
    const auto touched = static_cast<size_t>(std::max<int64_t>(workingSetBytes, 0) / 128);
    return std::clamp(touched, minimum, std::max(minimum, maximum));
}

CallSequence DrawSequence(const SizeMix& mix, int64_t workingSetBytes, size_t calls, uint64_t seed) {
    if (mix.sizes.empty()) throw std::invalid_argument("the mix " + mix.name + " has no sizes");
    CallSequence sequence;
    sequence.bufferBytes = std::max(workingSetBytes, 4 * mix.LargestSize() + 256);
    if (sequence.bufferBytes > kMaxBufferBytes)
        throw std::invalid_argument("the working set of " + std::to_string(sequence.bufferBytes) +
                                    " bytes is larger than " + std::to_string(kMaxBufferBytes));
    const Drawer sourceAlignment(mix.sourceAlignment), destAlignment(mix.destAlignment);
    Random random(seed);
    std::vector<int32_t> counts = QuotaCounts(mix.sizes, calls);
    for (size_t i = counts.size(); i > 1; --i) std::swap(counts[i - 1], counts[random.Below(i)]);
    sequence.calls.reserve(calls);
    for (const int64_t count : counts) {
        const int64_t window = std::max(workingSetBytes, 4 * count + 256);
        const Grid sourceGrid = GridOf(sourceAlignment, random);
        int64_t source = 0;
        int64_t dest = 0;
        if (count >= 2 && random.Unit() < mix.overlapProbability) {
            const auto distance = 1 + static_cast<int64_t>(random.Below(static_cast<uint64_t>(count - 1)));
            if (random.Next() & 1) {  // destination above the source: moved backwards
                source = PointBetween(sourceGrid, 0, window - count - distance, random);
                dest = source + distance;
            } else {
                source = PointBetween(sourceGrid, distance, window - count, random);
                dest = source - distance;
            }
        } else {
            source = PointBetween(sourceGrid, 0, window - count, random);
            // Disjoint: the destination in what is left below or above the source.
            const Grid destGrid = GridOf(destAlignment, random);
            const int64_t belowHigh = source - count;
            const int64_t aboveLow = source + count;
            const int64_t below = PointsIn(destGrid, 0, belowHigh);
            const int64_t above = PointsIn(destGrid, aboveLow, window - count);
            const auto pick = static_cast<int64_t>(random.Below(static_cast<uint64_t>(below + above)));
            dest = pick < below ? NthPoint(destGrid, 0, pick) : NthPoint(destGrid, aboveLow, pick - below);
        }
        sequence.calls.push_back({static_cast<uint32_t>(source), static_cast<uint32_t>(dest),
                                  static_cast<int32_t>(count), 0});
        sequence.bytes += count;
    }
    return sequence;
}

}  // namespace ostrel::workload
