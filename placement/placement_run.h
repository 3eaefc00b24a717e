// SPDX-License-Identifier: Apache-2.0
#pragma once
// Each candidate's throughput against where its destination sits relative to its source
// modulo a page: for each size and direction, every offset of PlacementOffsets, each
// point's call checked through the guard before and after it is timed in spans.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "benchmark/bench_tools.h"
#include "candidates/candidates.h"
#include "placement/offsets.h"

namespace ostrel::placement {

inline const std::vector<int32_t> kDefaultSizes{4096, 65536, 1 << 20};
inline constexpr int32_t kLargestSize = 1 << 26;

// The real values; tests run with smaller ones.
struct PlacementLimits {
    std::chrono::nanoseconds pointTime = std::chrono::milliseconds(5);  // a point's spans together
    int spans = 5;  // per point; its figure is their median
    int near = kNear, step = kStep;
};

struct PlacementCandidate {
    std::string name;
    MoveFunction move = nullptr;
};

struct PlacementPoint {
    int offset = 0;        // of the destination past the source, modulo kPage
    int64_t distance = 0;  // the destination's address less the source's
    int64_t calls = 0;     // in the span the figure is of
    double seconds = 0;
    double bytesPerSecond = 0;
};

struct PlacementSeries {
    int32_t size = 0;
    Direction direction = Direction::Forward;
    std::vector<PlacementPoint> points;  // by offset
};

struct PlacementResult {
    std::string candidate;
    bool failed = false;
    std::string message;
    std::vector<PlacementSeries> series;  // by size, forward before backward; none when failed
};

struct PlacementReport {
    std::vector<int32_t> sizes;
    double secondsPerPoint = 0;
    int spansPerPoint = 0;
    int near = kNear, step = kStep;  // of the offsets
    std::vector<PlacementResult> results;  // in the candidates' order
};

// Told before each size and direction of each candidate.
using PlacementProgress = std::function<void(const std::string& text, int64_t done, int64_t total)>;

// Every candidate at every size, direction and offset. A candidate that faults, breaks a
// duty or moves wrong bytes fails with the message and gets no figures; the next one
// runs in buffers of its own. tools gives the counter, the watchdog's limits and the
// checks (BenchTools).
// stop, asked before each point, ends the run there: the report then holds a part of it.
PlacementReport RunPlacement(const std::vector<int32_t>& sizes, const std::vector<PlacementCandidate>& candidates,
                             const BenchTools& tools, const PlacementLimits& limits,
                             const PlacementProgress& progress = {}, const std::function<bool()>& stop = {});

// "Placement 4096/forward/17"
std::string PointWhere(int32_t size, Direction direction, int offset);

}  // namespace ostrel::placement
