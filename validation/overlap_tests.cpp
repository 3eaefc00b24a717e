// SPDX-License-Identifier: Apache-2.0
#include "validation/overlap_tests.h"

#include <chrono>
#include <cstring>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "app/slacked_block.h"
#include "validation/candidate_call.h"

namespace ostrel {

namespace {

// Moves blocks inside one array X[1..N], source and destination overlapping or just touching, and
// compares the outcome with a pristine copy. Each test becomes a Shape through ShapeOf, and
// RunOverlapTest walks the shifts and hands each one to the left or the right pass function, which
// tries a series of counts. One OverlapArray serves all calls of a run, so each call needs the
// same order: refill, clear, move, then check slack and contents. Wrong contents end the test with
// false, while exceptions pass through to the caller.
enum class Direction { Left, Right };

struct Shape {
    const char* name;  // names a write outside the array
    Direction direction;
    int32_t elements;    // N
    int32_t firstShift;  // the shifts run from here to N div 2
    bool big;            // progress minimum, and the count check of the left pattern
};

// The array X[1..N] (X[0] unused), with slack around it, and its pristine
// contents X[k] = k, from which it is refilled before every call.
template <class Element>
class OverlapArray {
public:
    // The initialisers depend on pristine_ being declared before x_, whose size comes from it. The
    // extra element is X[0]. With bytes, N = 255 uses the values 0 to 255 once each; a larger N
    // would wrap and repeat values, and a move from the wrong place could then go unnoticed.
    OverlapArray(int32_t elements, const char* test)
        : pristine_(static_cast<size_t>(elements) + 1), x_(pristine_.size() * sizeof(Element), test) {
        std::iota(pristine_.begin(), pristine_.end(), Element{0});
    }

    void Fill() { std::memcpy(x_.data(), pristine_.data(), x_.size()); }
    void Clear(int32_t first, int32_t count) {
        std::memset(At(first), 0, static_cast<size_t>(count) * sizeof(Element));
    }
    Element* At(int32_t k) { return reinterpret_cast<Element*>(x_.data()) + k; }
    void CheckSlack(const char* test) { x_.CheckSlack(test); }

    // True when X[k] = k + offset for k = first to last (none when last < first).
    bool Holds(int32_t first, int32_t last, int32_t offset) const {
        // Besides giving the empty range its answer, this keeps the index below inside pristine_:
        // the last right move asks for N + 1 to N, and element N + 1 does not exist.
        if (last < first) return true;
        return std::memcmp(reinterpret_cast<const Element*>(x_.data()) + first,
                           &pristine_[static_cast<size_t>(first + offset)],
                           static_cast<size_t>(last - first + 1) * sizeof(Element)) == 0;
    }

private:
    std::vector<Element> pristine_;
    SlackedBlock x_;
};

// For shift s, moves X[i+s..N] down to X[i..N-s]. The count falls from N - s elements to s, where
// the blocks only touch. With N = 255 and s = 100, i runs from 1 to 56, and the last call moves
// 156..255 to 56..155.
template <class Element>
bool LeftShiftPasses(OverlapArray<Element>& x, const Shape& shape, int32_t s,
                     std::chrono::milliseconds limit) {
    const int32_t n = shape.elements;
    constexpr int32_t e = sizeof(Element);
    for (int32_t i = 1; i <= n - 2 * s + 1; ++i) {
        x.Fill();
        // These s elements belong to the destination but lie below the source, so clearing them
        // leaves the bytes to be moved intact.
        x.Clear(i, s);
        const int32_t count = (n - s - i + 1) * e;
        // As unsigned numbers, a negative count becomes huge, so one comparison covers both ends.
        if (shape.big && static_cast<uint32_t>(count) > static_cast<uint32_t>(n * e))
            throw std::runtime_error("Count is to big");
        CallGuardedMove(x.At(i + s), x.At(i), count, limit);
        x.CheckSlack(shape.name);
        // The three ranges together cover X[1..N]: the end of the source that the destination does
        // not reach, the elements below the destination, and the moved ones, now s higher in
        // value.
        const bool sourceTailKept = x.Holds(n - s + 1, n, 0);
        const bool belowKept = x.Holds(1, i - 1, 0);
        const bool moved = x.Holds(i, n - s, s);
        if (!(sourceTailKept && belowKept && moved)) return false;
    }
    return true;
}

// Mirror of the left pass: X[1..j-1] moves up to X[s+1..j+s-1], the count growing from s elements
// to N - s. With N = 255 and s = 100, j runs from 101 to 156, and the last call ends exactly at
// X[255].
template <class Element>
bool RightShiftPasses(OverlapArray<Element>& x, const Shape& shape, int32_t s,
                      std::chrono::milliseconds limit) {
    const int32_t n = shape.elements;
    constexpr int32_t e = sizeof(Element);
    for (int32_t j = s + 1; j <= n - s + 1; ++j) {
        x.Fill();
        // The part of the destination above the source; clearing any lower would destroy source
        // elements.
        x.Clear(j, s);
        CallGuardedMove(x.At(1), x.At(s + 1), (j - 1) * e, limit);
        x.CheckSlack(shape.name);
        const bool belowKept = x.Holds(1, s, 0);
        const bool moved = x.Holds(s + 1, j + s - 1, -s);
        const bool aboveKept = x.Holds(j + s, n, 0);
        if (!(belowKept && moved && aboveKept)) return false;
    }
    return true;
}

// Sets the progress bar's minimum for the life of a test; nothing when it is 0.
class ProgressMinimum {
public:
    ProgressMinimum(MainView& view, int minimum) : view_(view), set_(minimum != 0) {
        if (set_) view_.SetProgressMin(minimum);
    }
    ~ProgressMinimum() {
        if (set_) view_.SetProgressMin(0);
    }
    // A copy would put the minimum back to 0 when it died, while the test is still running.
    ProgressMinimum(const ProgressMinimum&) = delete;
    ProgressMinimum& operator=(const ProgressMinimum&) = delete;

private:
    MainView& view_;
    bool set_;
};

template <class Element>
bool RunOverlapTest(MainView& view, const Shape& shape, const ValidationLimits& limits, CountRange shifts) {
    constexpr bool kRepaintEachShift = sizeof(Element) == 4;
    // The bar's scale is that of the whole test even when shifts is only a part of it.
    const int32_t lastShift = shape.elements / 2;
    view.SetProgressMax(lastShift);
    // The big tests' minimum goes back to 0 however they end (a fault, a
    // closed window), or the next run would show an empty bar.
    const ProgressMinimum minimum(view, shape.big ? shape.firstShift : 0);
    view.SetProgressPosition(0);

    OverlapArray<Element> x(shape.elements, shape.name);
    bool passed = true;
    // Stops after the first failing shift, whose position is still shown.
    for (int32_t s = shifts.first; s <= shifts.last && passed; ++s) {
        passed = shape.direction == Direction::Left ? LeftShiftPasses(x, shape, s, limits.callTimeLimit)
                                                    : RightShiftPasses(x, shape, s, limits.callTimeLimit);
        view.SetProgressPosition(s);
        if (kRepaintEachShift) view.RepaintNow();
    }
    return passed;
}

Shape Small(const char* name, Direction direction, int32_t elements) {
    return {name, direction, elements, 1, false};
}

// A shift s takes N - 2s + 1 calls, so staying near N div 2 keeps big arrays affordable: by
// default the shifts 249,900 to 250,000 need 201 calls down to 1.
Shape Big(const char* name, Direction direction, const ValidationLimits& limits) {
    const int32_t n = limits.bigOverlapCardinalElements;
    return {name, direction, n, n / 2 - limits.bigOverlapShiftSpan, true};
}

Shape ShapeOf(OverlapTest test, const ValidationLimits& limits) {
    switch (test) {
        case OverlapTest::ByteLeft:
            return Small("ValidateOverlappedByteLeft", Direction::Left, limits.overlapByteElements);
        case OverlapTest::ByteRight:
            return Small("ValidateOverlappedByteRight", Direction::Right, limits.overlapByteElements);
        case OverlapTest::CardinalLeft:
            return Small("ValidateOverlappedCardinalLeft", Direction::Left, limits.overlapCardinalLeftElements);
        case OverlapTest::CardinalRight:
            return Small("ValidateOverlappedCardinalRight", Direction::Right, limits.overlapCardinalRightElements);
        case OverlapTest::BigCardinalLeft:
            return Big("ValidateBigOverlappedCardinalLeft", Direction::Left, limits);
        case OverlapTest::BigCardinalRight:
            // Leaves the switch for the return below, which gives every path a value.
            break;
    }
    return Big("ValidateBigOverlappedCardinalRight", Direction::Right, limits);
}

}  // namespace

// Like the five after it, this is the partial test run over its full range, so whole and split
// runs share the same code.
bool ValidateOverlappedByteLeft(MainView& view, const ValidationLimits& limits) {
    return ValidateOverlapShifts(view, OverlapTest::ByteLeft, OverlapShifts(OverlapTest::ByteLeft, limits), limits);
}

bool ValidateOverlappedByteRight(MainView& view, const ValidationLimits& limits) {
    return ValidateOverlapShifts(view, OverlapTest::ByteRight, OverlapShifts(OverlapTest::ByteRight, limits), limits);
}

bool ValidateOverlappedCardinalLeft(MainView& view, const ValidationLimits& limits) {
    return ValidateOverlapShifts(view, OverlapTest::CardinalLeft, OverlapShifts(OverlapTest::CardinalLeft, limits), limits);
}

bool ValidateOverlappedCardinalRight(MainView& view, const ValidationLimits& limits) {
    return ValidateOverlapShifts(view, OverlapTest::CardinalRight, OverlapShifts(OverlapTest::CardinalRight, limits), limits);
}

bool ValidateBigOverlappedCardinalLeft(MainView& view, const ValidationLimits& limits) {
    return ValidateOverlapShifts(view, OverlapTest::BigCardinalLeft, OverlapShifts(OverlapTest::BigCardinalLeft, limits), limits);
}

bool ValidateBigOverlappedCardinalRight(MainView& view, const ValidationLimits& limits) {
    return ValidateOverlapShifts(view, OverlapTest::BigCardinalRight, OverlapShifts(OverlapTest::BigCardinalRight, limits), limits);
}

CountRange OverlapShifts(OverlapTest test, const ValidationLimits& limits) {
    const Shape shape = ShapeOf(test, limits);
    // N = 255 gives 1 to 127. Beyond N div 2 the pass functions have no call to make.
    return {shape.firstShift, shape.elements / 2};
}

int32_t OverlapElements(OverlapTest test, const ValidationLimits& limits) {
    return ShapeOf(test, limits).elements;
}

// The shifts are not checked here: an empty range, or shifts above N div 2, would make no calls
// and return true.
bool ValidateOverlapShifts(MainView& view, OverlapTest test, CountRange shifts, const ValidationLimits& limits) {
    const Shape shape = ShapeOf(test, limits);
    if (test == OverlapTest::ByteLeft || test == OverlapTest::ByteRight)
        return RunOverlapTest<uint8_t>(view, shape, limits, shifts);
    return RunOverlapTest<uint32_t>(view, shape, limits, shifts);
}

}  // namespace ostrel
