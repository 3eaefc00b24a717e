// SPDX-License-Identifier: Apache-2.0
#include "validation/page_edge_tests.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/guarded_pages.h"
#include "validation/candidate_call.h"

namespace ostrel {

namespace {

// Checked on each side of the destination, as the slack of the other tests.
constexpr size_t kAround = 256;
constexpr int32_t kAlignments = 64;
// Every shift up to here is tried when the count allows; beyond it the powers of two,
// half the count and the count less one.
constexpr int32_t kLongestPlainShift = 64;

enum class Edge { SourceEnd, SourceStart, DestEnd, DestStart };
constexpr Edge kEdges[] = {Edge::SourceEnd, Edge::SourceStart, Edge::DestEnd, Edge::DestStart};

bool AtEnd(Edge edge) { return edge == Edge::SourceEnd || edge == Edge::DestEnd; }
bool SourceAtEdge(Edge edge) { return edge == Edge::SourceEnd || edge == Edge::SourceStart; }

// Where the block away from the edge lies: elsewhere at an alignment, or beside the
// edge block by a shift, on the side away from the page.
struct Other {
    bool overlapping;
    int32_t value;
};

std::string PlacementText(Edge edge, Other other) {
    const char* edgeBlock = SourceAtEdge(edge) ? "source" : "destination";
    const char* otherBlock = SourceAtEdge(edge) ? "destination" : "source";
    std::string text = std::string(edgeBlock) + (AtEnd(edge) ? " ending at a page, " : " starting after a page, ") +
                       otherBlock;
    if (!other.overlapping) return text + " alignment " + std::to_string(other.value);
    return text + " " + std::to_string(other.value) + (other.value == 1 ? " byte" : " bytes") +
           (AtEnd(edge) ? " below" : " above");
}

// The source's bytes: 1 to 127 over and over, so a move from a wrong place shows.
uint8_t SourceByte(size_t i) { return static_cast<uint8_t>(1 + i % 127); }
// Every other byte: 128 to 254, never a source byte, never 0.
uint8_t ElsewhereByte(size_t i) { return static_cast<uint8_t>(0x80 | i % 127); }

// Guarded pages and what they held before any move.
class Area {
public:
    explicit Area(size_t length) : pages_(length), image_(pages_.size()) {
        for (size_t i = 0; i < image_.size(); ++i) image_[i] = ElsewhereByte(i);
        std::memcpy(pages_.begin(), image_.data(), image_.size());
    }

    uint8_t* begin() const { return pages_.begin(); }
    uint8_t* end() const { return pages_.end(); }
    GuardedPages& pages() { return pages_; }

    void Restore(uint8_t* first, uint8_t* last) { std::memcpy(first, Image(first), static_cast<size_t>(last - first)); }
    bool Kept(const uint8_t* first, const uint8_t* last) const {
        return std::memcmp(first, Image(first), static_cast<size_t>(last - first)) == 0;
    }
    // The first or the last changed byte of a changed range.
    const uint8_t* FirstChanged(const uint8_t* first, const uint8_t* last) const {
        return std::mismatch(first, last, Image(first)).first;
    }
    const uint8_t* LastChanged(const uint8_t* last) const {
        while (*(last - 1) == *Image(last - 1)) --last;
        return last - 1;
    }

private:
    const uint8_t* Image(const uint8_t* at) const { return image_.data() + (at - pages_.begin()); }

    GuardedPages pages_;
    std::vector<uint8_t> image_;
};

class PageEdgeRun {
public:
    PageEdgeRun(MainView& view, int32_t largestCount, std::chrono::milliseconds limit)
        : view_(view),
          limit_(limit),
          largest_(static_cast<size_t>(largestCount)),
          edgeArea_(2 * largest_ + kAround + kAlignments),
          otherArea_(largest_ + 2 * kAround + kAlignments),
          sourceBytes_(largest_ + 1) {  // never empty: its data() is no null pointer, also for count 0
        for (size_t i = 0; i < sourceBytes_.size(); ++i) sourceBytes_[i] = SourceByte(i);
    }

    void Run(int32_t count, AlignmentRange alignments) {
        const auto n = static_cast<size_t>(count);
        for (Edge edge : kEdges) {
            uint8_t* const atEdge = AtEnd(edge) ? edgeArea_.end() - n : edgeArea_.begin();
            for (int32_t a = alignments.first; a <= alignments.last; ++a)
                Move(edge, count, atEdge, otherArea_.begin() + kAround + a, {false, a});
            for (int32_t shift : Shifts(count)) {
                if (shift % kAlignments < alignments.first || shift % kAlignments > alignments.last) continue;
                Move(edge, count, atEdge, AtEnd(edge) ? atEdge - shift : atEdge + shift, {true, shift});
            }
        }
    }

private:
    static std::vector<int32_t> Shifts(int32_t count) {
        std::vector<int32_t> shifts;
        for (int32_t s = 1; s < count && s <= kLongestPlainShift; ++s) shifts.push_back(s);
        std::vector<int32_t> more = {count / 2, count - 1};
        for (int32_t s = 2 * kLongestPlainShift; s < count; s *= 2) more.push_back(s);
        for (int32_t s : more)
            if (s > kLongestPlainShift && std::find(shifts.begin(), shifts.end(), s) == shifts.end())
                shifts.push_back(s);
        return shifts;
    }

    // A stretch of an area: a block with the bytes around it that must stay as they were.
    struct Window {
        Area* area;
        uint8_t* first;
        uint8_t* last;
    };

    static Window Around(Area& area, uint8_t* start, size_t length) {
        return {&area, start - std::min<size_t>(kAround, static_cast<size_t>(start - area.begin())),
                start + std::min<size_t>(length + kAround, static_cast<size_t>(area.end() - start))};
    }

    // Raises when the window changed outside [coveredFirst, coveredLast): a write beyond block.
    static void CheckAround(const Window& window, const uint8_t* coveredFirst, const uint8_t* coveredLast,
                            const GuardedBlock& block, int32_t count) {
        if (!window.area->Kept(window.first, coveredFirst)) {
            const uint8_t* changed = window.area->FirstChanged(window.first, coveredFirst);
            throw std::runtime_error(
                OutsideBlockText(true, false, block.what, count, static_cast<size_t>(block.start - changed)));
        }
        if (!window.area->Kept(coveredLast, window.last)) {
            const uint8_t* changed = window.area->LastChanged(window.last);
            throw std::runtime_error(OutsideBlockText(
                true, true, block.what, count, static_cast<size_t>(changed - (block.start + block.length)) + 1));
        }
    }

    void Move(Edge edge, int32_t count, uint8_t* atEdge, uint8_t* other, Other placement) {
        const auto n = static_cast<size_t>(count);
        uint8_t* const source = SourceAtEdge(edge) ? atEdge : other;
        uint8_t* const dest = SourceAtEdge(edge) ? other : atEdge;
        const bool sameArea = placement.overlapping;
        Area& sourceArea = SourceAtEdge(edge) || sameArea ? edgeArea_ : otherArea_;
        Area& destArea = SourceAtEdge(edge) && !sameArea ? otherArea_ : edgeArea_;

        // Each block with what is around it; one window for both when they overlap.
        Window destWindow = Around(destArea, dest, n);
        const Window sourceWindow = Around(sourceArea, source, n);
        if (sameArea) {
            destWindow.first = std::min(destWindow.first, sourceWindow.first);
            destWindow.last = std::max(destWindow.last, sourceWindow.last);
        } else {
            sourceArea.Restore(sourceWindow.first, sourceWindow.last);
        }
        destArea.Restore(destWindow.first, destWindow.last);
        std::memcpy(source, sourceBytes_.data(), n);

        const GuardedBlock sourceBlock{source, n, "the source"};
        const GuardedBlock destBlock{dest, n, "the destination"};
        if (sameArea) {
            destArea.pages().Describe(sourceBlock, destBlock, count);
        } else {
            sourceArea.pages().Describe(sourceBlock, sourceBlock, count);
            destArea.pages().Describe(destBlock, destBlock, count);
        }

        CallGuardedMove(source, dest, count, limit_);

        // The part of the source the destination does not cover.
        const uint8_t* keptFirst = source;
        const uint8_t* keptLast = source + n;
        if (sameArea) {
            if (dest < source) keptFirst = std::max(keptFirst, static_cast<const uint8_t*>(dest + n));
            else keptLast = std::min(keptLast, static_cast<const uint8_t*>(dest));
        }
        if (std::memcmp(keptFirst, sourceBytes_.data() + (keptFirst - source), static_cast<size_t>(keptLast - keptFirst)) != 0)
            Fail("Move changed its source (count " + std::to_string(count) + ")");
        if (std::memcmp(dest, sourceBytes_.data(), n) != 0)
            Fail("Move failed page edge test (count " + std::to_string(count) + ", " + PlacementText(edge, placement) + ")");

        if (sameArea) {
            CheckAround(destWindow, std::min(source, dest), std::max(source, dest) + n, destBlock, count);
        } else {
            CheckAround(destWindow, dest, dest + n, destBlock, count);
            CheckAround(sourceWindow, source, source + n, sourceBlock, count);
        }
    }

    // A wrong byte: ErrorEdit turns red, as for the other tests' wrong bytes.
    [[noreturn]] void Fail(const std::string& message) {
        view_.SetErrorEditColour(kRed);
        throw std::runtime_error(message);
    }

    MainView& view_;
    std::chrono::milliseconds limit_;
    size_t largest_;
    Area edgeArea_;
    Area otherArea_;
    std::vector<uint8_t> sourceBytes_;
};

}  // namespace

std::vector<int32_t> PageEdgeCounts(const ValidationLimits& limits) {
    std::vector<int32_t> counts;
    for (int32_t count = 0; count <= limits.pageEdgeSmallCounts; ++count) counts.push_back(count);
    for (int64_t power = 1; power <= limits.pageEdgeLargestPower; power *= 2) {
        for (int64_t count = power - 1; count <= power + 1; ++count)
            if (count > counts.back()) counts.push_back(static_cast<int32_t>(count));
    }
    return counts;
}

void ValidatePageEdges(MainView& view, std::span<const int32_t> counts, AlignmentRange alignments,
                       std::chrono::milliseconds limit) {
    if (counts.empty()) return;
    PageEdgeRun run(view, *std::max_element(counts.begin(), counts.end()), limit);
    for (int32_t count : counts) {
        run.Run(count, alignments);
        view.RepaintNow();
    }
}

}  // namespace ostrel
