#include "app/checked_calls.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "platform/fault_trap.h"
#include "platform/watchdog.h"

namespace ostrel {

namespace {

constexpr size_t kMargin = SlackedBlock::kSlack;
// Calls made in one trap scope and under one watch: their cost spread thin, their time
// still far below a call's limit.
constexpr size_t kCallsPerScope = 64;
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

void FillPattern(uint8_t* dest, size_t count, uint64_t seed) {
    const uint8_t* from = PatternTable().data() + seed % kPeriod;
    for (size_t chunk; count > 0; dest += chunk, count -= chunk) {
        chunk = std::min(count, kPeriod);
        std::memcpy(dest, from, chunk);
    }
}

uint64_t Seed(uint32_t pattern, size_t block, size_t call) {
    return uint64_t{pattern} * 1'000'003 + block * 7'919 + call * 104'729;
}

std::string Bytes(size_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

// The part of a block the calls reach, and the copy the reference move works on.
struct Reach {
    SlackedBlock* block = nullptr;
    size_t first = std::numeric_limits<size_t>::max();
    size_t last = 0;
    std::vector<uint8_t> copy;

    uint8_t* Actual(size_t offset) const { return block->data() + offset; }
    uint8_t* Copy(size_t offset) { return copy.data() + (offset - first); }
    bool Holds(const void* pointer, size_t count) const {
        const auto* p = static_cast<const uint8_t*>(pointer);
        return p >= block->data() && p + count <= block->data() + block->size();
    }
    size_t Offset(const void* pointer) const { return static_cast<size_t>(static_cast<const uint8_t*>(pointer) - block->data()); }
    void Widen(size_t offset, size_t count) {
        first = std::min(first, offset > kMargin ? offset - kMargin : 0);
        last = std::max(last, std::min(offset + count + kMargin, block->size()));
    }
    // The first and the last offset in [from, to) where the block and the copy differ; to when none.
    size_t FirstDifference(size_t from, size_t to) {
        from = std::max(from, first);
        to = std::min(to, last);
        for (size_t at = from; at < to; ++at)
            if (*Actual(at) != *Copy(at)) return at;
        return to;
    }
    size_t LastDifference(size_t from, size_t to) {
        from = std::max(from, first);
        for (size_t at = std::min(to, last); at > from; --at)
            if (*Actual(at - 1) != *Copy(at - 1)) return at - 1;
        return to;
    }
    bool Differs(size_t from, size_t to) {
        from = std::max(from, first);
        to = std::min(to, last);
        return from < to && std::memcmp(Actual(from), Copy(from), to - from) != 0;
    }
};

struct Placed {
    size_t sourceReach, destReach;
    size_t source, dest, count;
    bool Overlaps() const { return sourceReach == destReach && source < dest + count && dest < source + count; }
};

class Pass {
  public:
    Pass(const std::vector<SlackedBlock*>& blocks, const std::vector<MoveCall>& calls, const CheckedPass& pass)
        : pass_(pass) {
        for (SlackedBlock* block : blocks) {
            reaches_.emplace_back();
            reaches_.back().block = block;
        }
        for (const MoveCall& call : calls) {
            const size_t count = call.count > 0 ? static_cast<size_t>(call.count) : 0;
            const size_t s = Find(call.source, count);
            const size_t d = Find(call.dest, count);
            placed_.push_back({s, d, reaches_[s].Offset(call.source), reaches_[d].Offset(call.dest), count});
            reaches_[s].Widen(placed_.back().source, count);
            reaches_[d].Widen(placed_.back().dest, count);
        }
        for (size_t r = 0; r < reaches_.size(); ++r) {
            Reach& reach = reaches_[r];
            if (reach.first >= reach.last) continue;
            FillPattern(reach.Actual(reach.first), reach.last - reach.first, Seed(pass.pattern, r, 0));
            reach.copy.assign(reach.Actual(reach.first), reach.Actual(reach.last));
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
                        if (status != kGuardPassed || AroundDestinationDiffers(i)) {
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
        for (Reach& reach : reaches_)
            if (reach.Differs(reach.first, reach.last)) RaiseAtEnd(reach);
    }

  private:
    size_t Find(const void* pointer, size_t count) const {
        for (size_t r = 0; r < reaches_.size(); ++r)
            if (reaches_[r].Holds(pointer, count)) return r;
        throw std::logic_error("CheckCalls: a call outside its blocks");
    }

    // The destination fresh (calls of distinct shapes) and the reference move on the copy.
    void Prepare(size_t i) {
        const Placed& call = placed_[i];
        Reach& source = reaches_[call.sourceReach];
        Reach& dest = reaches_[call.destReach];
        if (!pass_.sequence) {
            FillPattern(dest.Actual(call.dest), call.count, Seed(pass_.pattern, call.destReach, i + 1));
            std::memcpy(dest.Copy(call.dest), dest.Actual(call.dest), call.count);
        }
        std::memmove(dest.Copy(call.dest), source.Copy(call.source), call.count);
    }

    bool AroundDestinationDiffers(size_t i) {
        const Placed& call = placed_[i];
        return reaches_[call.destReach].Differs(call.dest > kMargin ? call.dest - kMargin : 0,
                                                call.dest + call.count + kMargin);
    }

    std::string Where(size_t call) const {
        return pass_.sequence ? pass_.where + ", call " + std::to_string(call + 1) : pass_.where;
    }

    [[noreturn]] void RaiseAfterCall(size_t i) {
        const Placed& call = placed_[i];
        Reach& source = reaches_[call.sourceReach];
        Reach& dest = reaches_[call.destReach];
        const std::string where = Where(i);
        if (!call.Overlaps() && source.Differs(call.source, call.source + call.count))
            throw std::runtime_error("Move changed its source in " + where);
        const size_t from = call.dest > kMargin ? call.dest - kMargin : 0;
        const size_t end = call.dest + call.count;
        if (const size_t before = dest.FirstDifference(from, call.dest); before < call.dest)
            throw std::runtime_error("Move wrote " + Bytes(call.dest - before) + " before the destination in " + where);
        if (const size_t past = dest.LastDifference(end, end + kMargin); past != end + kMargin)
            throw std::runtime_error("Move wrote " + Bytes(past - end + 1) + " beyond the destination in " + where);
        throw std::runtime_error("Move gave a wrong result in " + where +
                                 (pass_.sequence ? " (" + Bytes(call.count) + ")" : ""));
    }

    [[noreturn]] void RaiseAtEnd(Reach& reach) {
        const size_t at = reach.FirstDifference(reach.first, reach.last);
        const size_t r = static_cast<size_t>(&reach - reaches_.data());
        for (const Placed& call : placed_)
            if (call.sourceReach == r && !call.Overlaps() && at >= call.source && at < call.source + call.count)
                throw std::runtime_error("Move changed its source in " + pass_.where);
        throw std::runtime_error("Move wrote outside the destination in " + pass_.where);
    }

    const CheckedPass& pass_;
    std::vector<Reach> reaches_;
    std::vector<Placed> placed_;
};

}  // namespace

void CheckCalls(MoveFunction move, const std::vector<SlackedBlock*>& blocks, const std::vector<MoveCall>& calls,
                const CheckedPass& pass) {
    // Each block's slack its own for the pass, the usual one back afterwards.
    struct SlackPatterns {
        const std::vector<SlackedBlock*>& blocks;
        explicit SlackPatterns(const std::vector<SlackedBlock*>& b) : blocks(b) {
            for (size_t r = 1; r < blocks.size(); ++r) blocks[r]->UseSlackPattern(static_cast<uint8_t>(r * 0x6D));
        }
        ~SlackPatterns() {
            for (size_t r = 1; r < blocks.size(); ++r) blocks[r]->UseSlackPattern(0);
        }
    } patterns(blocks);
    Pass checked(blocks, calls, pass);
    checked.Run(move, calls);
}

}  // namespace ostrel
