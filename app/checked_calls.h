#pragma once
// The bytes of a candidate's calls checked before and after they are timed: every call
// made once through the trapped and watched guard on patterned blocks, the result
// compared with what the reference move gives on a copy of the same bytes.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "app/guarded_move.h"
#include "app/slacked_block.h"
#include "candidates/candidates.h"

namespace ostrel {

// One call of a candidate as a timed loop makes it.
struct MoveCall {
    const void* source;
    void* dest;
    int32_t count;
};

struct CheckedPass {
    std::string where;      // named in the messages: "sub-benchmark 3 at 4096 bytes"
    std::string slackWhere;  // in those of the slack: "SubBenchmark3"; where when empty
    // Calls of a sequence, each after the one before it: messages name the call, and a
    // wrong result its count. Otherwise calls of distinct shapes, each destination given
    // fresh bytes before its call.
    bool sequence = false;
    // Another value, other data: the pass after the timing runs on other bytes than the one before.
    uint32_t pattern = 0;
    std::chrono::milliseconds limit = kCallTimeLimit;
};

// Makes calls in order, each through TrappedGuardedCall. The bytes the calls reach in each
// block (their sources and destinations and kSlack bytes around them) are patterned
// first, every block with other bytes, and a copy of them follows each call with the
// reference move. After each call: its destination and the bytes around it against the
// copy, and the slack of every block; after the last one, all the bytes reached. A call
// must lie inside one of blocks. Raises "Move gave a wrong result in <where>", "Move wrote
// 3 bytes beyond the destination in <where>", "... before the destination ...", "Move
// changed its source in <where>", "Move wrote outside the destination in <where>"
// (with ", call 17" in a sequence), or the slack's, guard's and trap's messages.
void CheckCalls(MoveFunction move, const std::vector<SlackedBlock*>& blocks, const std::vector<MoveCall>& calls,
                const CheckedPass& pass);

}  // namespace ostrel
