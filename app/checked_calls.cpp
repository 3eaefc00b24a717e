// SPDX-License-Identifier: Apache-2.0
#include "app/checked_calls.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "platform/fault_trap.h"
#include "platform/watchdog.h"

namespace ostrel {

namespace {

// The bytes reached: the calls' own and this many on either side of them.
constexpr size_t kMargin = SlackedBlock::kSlack;
// The bytes on either side of a destination compared right after its call: an overrun
// by a few wide stores; the rest of the reach is compared after the last call. Few, as
// in a long sequence over a large buffer every one of them is a cache miss.
constexpr size_t kAround = SlackedBlock::kEdge;
// Calls made in one trap scope and under one watch: their cost spread thin, their time
// still far below a call's limit.
constexpr size_t kCallsPerScope = 256;
// A prime period: no shift by a power of two, as block and buffer sizes are, repeats it.
constexpr size_t kPeriod = 1'048'573;

const std::vector<uint8_t>& PatternTable() {
    static const std::vector<uint8_t> table = [] {
        std::vector<uint8_t> bytes(2 * kPeriod);
        uint64_t state = 0x9E3779B97F4A7C15;
        for (size_t i = 0; i < kPeriod; ++i) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            bytes[i] = static_cast<uint8_t>(state >> 24);
        }
        std::copy_n(bytes.begin(), kPeriod, bytes.begin() + kPeriod);
        return bytes;
    }();
    return table;
}

// Byte k of the pattern of seed at dest[k].
void FillPattern(uint8_t* dest, size_t count, uint64_t seed) {
    const uint8_t* from = PatternTable().data() + seed % kPeriod;
    for (size_t chunk; count > 0; dest += chunk, count -= chunk) {
        chunk = std::min(count, kPeriod);
        std::memcpy(dest, from, chunk);
    }
}

// The offset of the first byte of bytes[0, count) that is not byte skip + k of the
// pattern of seed; count when all are.
size_t PatternMismatch(const uint8_t* bytes, size_t count, uint64_t seed, size_t skip) {
    const uint8_t* table = PatternTable().data();
    for (size_t at = 0, chunk; at < count; at += chunk) {
        const size_t phase = (seed + skip + at) % kPeriod;
        chunk = std::min(count - at, kPeriod);
        if (std::memcmp(bytes + at, table + phase, chunk) != 0)
            return at + static_cast<size_t>(std::mismatch(bytes + at, bytes + at + chunk, table + phase).first -
                                            (bytes + at));
    }
    return count;
}

uint64_t Seed(uint32_t pattern, size_t block, size_t call) {
    return uint64_t{pattern} * 1'000'003 + block * 7'919 + call * 104'729;
}

std::string Bytes(size_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

// The part of a block the calls reach; in a sequence, or where a block is source and
// destination at once, the copy the reference move works on.
struct Reach {
    SlackedBlock* block = nullptr;
    uint64_t seed = 0;
    size_t first = std::numeric_limits<size_t>::max();
    size_t last = 0;
    bool source = false, dest = false;
    std::vector<uint8_t> copy;

    uint8_t* At(size_t offset) const { return block->data() + offset; }
    uint8_t* Copy(size_t offset) { return copy.data() + (offset - first); }
    bool Holds(const void* pointer, size_t count) const {
        const auto* p = static_cast<const uint8_t*>(pointer);
        return p >= block->data() && p + count <= block->data() + block->size();
    }
    size_t Offset(const void* pointer) const {
        return static_cast<size_t>(static_cast<const uint8_t*>(pointer) - block->data());
    }
    void Widen(size_t offset, size_t count) {
        first = std::min(first, offset > kMargin ? offset - kMargin : 0);
        last = std::max(last, std::min(offset + count + kMargin, block->size()));
    }
    size_t Low(size_t offset) const { return std::max(first, offset > kAround ? offset - kAround : 0); }
    size_t High(size_t offset) const { return std::min(last, offset + kAround); }
};

struct Placed {
    size_t sourceReach, destReach;
    size_t source, dest, count;
    bool fresh;  // the destination patterned afresh before the call
    bool Overlaps() const { return sourceReach == destReach && source < dest + count && dest < source + count; }
};

// The bytes around a destination as they were before its call.
struct Around {
    size_t low = 0, high = 0;  // [low, dest) and [end, high)
    std::array<uint8_t, kAround> before{}, after{};
};

class Pass {
  public:
    Pass(const std::vector<SlackedBlock*>& blocks, const std::vector<MoveCall>& calls, const CheckedPass& pass)
        : pass_(pass) {
        for (size_t r = 0; r < blocks.size(); ++r) {
            reaches_.emplace_back();
            reaches_.back().block = blocks[r];
            reaches_.back().seed = Seed(pass.pattern, r, 0);
        }
        // The last call into each destination reach: its place less its source's.
        std::vector<std::pair<size_t, int64_t>> lastInto(reaches_.size(), {std::numeric_limits<size_t>::max(), 0});
        for (const MoveCall& call : calls) {
            const size_t count = call.count > 0 ? static_cast<size_t>(call.count) : 0;
            const size_t s = Find(call.source, count);
            const size_t d = Find(call.dest, count);
            Placed placed{s, d, reaches_[s].Offset(call.source), reaches_[d].Offset(call.dest), count, false};
            // Only where the bytes left by the call before it could be the very bytes it must move.
            const int64_t shift = static_cast<int64_t>(placed.dest) - static_cast<int64_t>(placed.source);
            placed.fresh = !pass.sequence && lastInto[d] == std::pair{s, shift};
            lastInto[d] = {s, shift};
            placed_.push_back(placed);
            reaches_[s].Widen(placed.source, count);
            reaches_[d].Widen(placed.dest, count);
            reaches_[s].source = true;
            reaches_[d].dest = true;
        }
        // Distinct shapes from blocks the calls only read: their own bytes are what each
        // must give, and no copy is needed.
        direct_ = !pass.sequence && std::none_of(reaches_.begin(), reaches_.end(),
                                                 [](const Reach& r) { return r.source && r.dest; });
        for (Reach& reach : reaches_) {
            if (reach.first >= reach.last) continue;
            FillPattern(reach.At(reach.first), reach.last - reach.first, reach.seed);
            if (!direct_) reach.copy.assign(reach.At(reach.first), reach.At(reach.last));
        }
    }

    void Run(MoveFunction move, const std::vector<MoveCall>& calls) {
        const std::string& slackWhere = pass_.slackWhere.empty() ? pass_.where : pass_.slackWhere;
        for (size_t next = 0; next < calls.size();) {
            const size_t end = std::min(calls.size(), next + kCallsPerScope);
            int status = kGuardPassed;
            size_t wrong = end;
            {
                // Nothing inside owns a resource: a fault leaves by a jump.
                const WatchedCall watch(pass_.limit);
                RunTrapped([&] {
                    for (size_t i = next; i < end; ++i) {
                        Prepare(i);
                        status = GuardedCallStatus(move, calls[i].source, calls[i].dest, calls[i].count);
                        if (status != kGuardPassed || Differs(i)) {
                            wrong = i;
                            return;
                        }
                    }
                });
            }
            RaiseGuardVerdict(status);
            // The slack is never written: once for a stretch of calls says as much as after each.
            for (Reach& reach : reaches_) reach.block->CheckSlack(slackWhere);
            if (wrong != end) RaiseAfterCall(wrong);
            next = end;
        }
        CheckAtEnd();
    }

  private:
    size_t Find(const void* pointer, size_t count) const {
        for (size_t r = 0; r < reaches_.size(); ++r)
            if (reaches_[r].Holds(pointer, count)) return r;
        throw std::logic_error("CheckCalls: a call outside its blocks");
    }

    // The destination fresh where it must be; the reference move on the copy, or the
    // bytes around the destination kept.
    void Prepare(size_t i) {
        const Placed& call = placed_[i];
        Reach& source = reaches_[call.sourceReach];
        Reach& dest = reaches_[call.destReach];
        if (call.fresh) {
            FillPattern(dest.At(call.dest), call.count, Seed(pass_.pattern, call.destReach, i + 1));
            if (!direct_) std::memcpy(dest.Copy(call.dest), dest.At(call.dest), call.count);
        }
        if (!direct_) {
            std::memmove(dest.Copy(call.dest), source.Copy(call.source), call.count);
            return;
        }
        around_.low = dest.Low(call.dest);
        around_.high = dest.High(call.dest + call.count);
        std::memcpy(around_.before.data(), dest.At(around_.low), call.dest - around_.low);
        std::memcpy(around_.after.data(), dest.At(call.dest + call.count), around_.high - call.dest - call.count);
    }

    // What the bytes in [from, to) of reach r must hold differs from what they hold.
    bool Differs(Reach& reach, size_t from, size_t to) {
        return from < to && std::memcmp(reach.At(from), reach.Copy(from), to - from) != 0;
    }

    // Also the slack next to both blocks after every call (all of it after a stretch of
    // calls), so that a write undone by the next call is seen too.
    bool Differs(size_t i) {
        const Placed& call = placed_[i];
        Reach& dest = reaches_[call.destReach];
        const size_t end = call.dest + call.count;
        if (dest.block->SlackEdgesChanged() || reaches_[call.sourceReach].block->SlackEdgesChanged()) return true;
        if (!direct_)
            return Differs(dest, dest.Low(call.dest), dest.High(end)) ||
                   (!call.Overlaps() && Differs(reaches_[call.sourceReach], call.source, call.source + call.count));
        return std::memcmp(dest.At(call.dest), reaches_[call.sourceReach].At(call.source), call.count) != 0 ||
               std::memcmp(dest.At(around_.low), around_.before.data(), call.dest - around_.low) != 0 ||
               std::memcmp(dest.At(end), around_.after.data(), around_.high - end) != 0;
    }

    // What byte at of reach r must hold: the copy's, or around a destination the kept one.
    uint8_t Expected(Reach& reach, size_t at, size_t dest, size_t end) {
        if (!direct_) return *reach.Copy(at);
        return at < dest ? around_.before[at - around_.low] : around_.after[at - end];
    }

    std::string Where(size_t call) const {
        return pass_.sequence ? pass_.where + ", call " + std::to_string(call + 1) : pass_.where;
    }

    bool SourceChanged(const Placed& call) {
        Reach& source = reaches_[call.sourceReach];
        if (call.Overlaps()) return false;
        if (!direct_) return Differs(source, call.source, call.source + call.count);
        return PatternMismatch(source.At(call.source), call.count, source.seed, call.source - source.first) !=
               call.count;
    }

    [[noreturn]] void RaiseAfterCall(size_t i) {
        const Placed& call = placed_[i];
        Reach& dest = reaches_[call.destReach];
        const std::string where = Where(i);
        if (SourceChanged(call)) throw std::runtime_error("Move changed its source in " + where);
        const size_t end = call.dest + call.count;
        for (size_t at = dest.Low(call.dest); at < call.dest; ++at)
            if (*dest.At(at) != Expected(dest, at, call.dest, end))
                throw std::runtime_error("Move wrote " + Bytes(call.dest - at) + " before the destination in " + where);
        for (size_t at = dest.High(end); at > end; --at)
            if (*dest.At(at - 1) != Expected(dest, at - 1, call.dest, end))
                throw std::runtime_error("Move wrote " + Bytes(at - end) + " beyond the destination in " + where);
        throw std::runtime_error("Move gave a wrong result in " + where +
                                 (pass_.sequence ? " (" + Bytes(call.count) + ")" : ""));
    }

    // Every byte reached: against the copy; without one, the sources and whatever lies
    // outside the destinations against their pattern, and where the destinations do not
    // overlap (each call's bytes then stay as it left them), each against its source.
    void CheckAtEnd() {
        for (size_t r = 0; r < reaches_.size(); ++r) {
            Reach& reach = reaches_[r];
            if (reach.first >= reach.last) continue;
            if (!direct_) {
                if (Differs(reach, reach.first, reach.last))
                    RaiseAtEnd(r, static_cast<size_t>(
                                      std::mismatch(reach.At(reach.first), reach.At(reach.last), reach.copy.data())
                                          .first -
                                      reach.At(0)));
                continue;
            }
            std::vector<std::pair<size_t, size_t>> written;  // the destinations in this reach
            for (const Placed& call : placed_)
                if (call.destReach == r && call.count > 0) written.emplace_back(call.dest, call.dest + call.count);
            std::sort(written.begin(), written.end());
            size_t from = reach.first;
            bool disjoint = true;
            for (size_t w = 0; w <= written.size(); ++w) {
                const size_t to = w < written.size() ? std::max(from, written[w].first) : reach.last;
                if (const size_t at = PatternMismatch(reach.At(from), to - from, reach.seed, from - reach.first);
                    at != to - from)
                    RaiseAtEnd(r, from + at);
                if (w < written.size()) {
                    disjoint = disjoint && written[w].first >= from;
                    from = std::max(from, written[w].second);
                }
            }
            if (!disjoint) continue;
            for (const Placed& call : placed_)
                if (call.destReach == r &&
                    std::memcmp(reach.At(call.dest), reaches_[call.sourceReach].At(call.source), call.count) != 0)
                    throw std::runtime_error("Move wrote outside the destination in " + pass_.where);
        }
    }

    [[noreturn]] void RaiseAtEnd(size_t r, size_t at) {
        for (const Placed& call : placed_)
            if (call.sourceReach == r && !call.Overlaps() && at >= call.source && at < call.source + call.count)
                throw std::runtime_error("Move changed its source in " + pass_.where);
        throw std::runtime_error("Move wrote outside the destination in " + pass_.where);
    }

    const CheckedPass& pass_;
    std::vector<Reach> reaches_;
    std::vector<Placed> placed_;
    bool direct_ = false;
    Around around_;
};

}  // namespace

void CheckCalls(MoveFunction move, const std::vector<SlackedBlock*>& blocks, const std::vector<MoveCall>& calls,
                const CheckedPass& pass) {
    // Each block's slack its own for the pass (and whole again after whatever an earlier
    // candidate left there), the usual one back afterwards.
    struct SlackPatterns {
        const std::vector<SlackedBlock*>& blocks;
        explicit SlackPatterns(const std::vector<SlackedBlock*>& b) : blocks(b) {
            for (size_t r = 0; r < blocks.size(); ++r) blocks[r]->UseSlackPattern(static_cast<uint8_t>(r * 0x6D));
        }
        ~SlackPatterns() {
            for (size_t r = 1; r < blocks.size(); ++r) blocks[r]->UseSlackPattern(0);
        }
    } patterns(blocks);
    Pass checked(blocks, calls, pass);
    checked.Run(move, calls);
}

}  // namespace ostrel
