// SPDX-License-Identifier: Apache-2.0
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
    // wrong result its count. Otherwise calls of distinct shapes.
    bool sequence = false;
    // Another value, other data: the pass after the timing runs on other bytes than the one before.
    uint32_t pattern = 0;
    std::chrono::milliseconds limit = kCallTimeLimit;
};

// Makes calls in order, each through the guarded call, trapped and watched. The bytes the
// calls reach in each block (their sources and destinations and kSlack bytes around
// them) are patterned first, every block and every pass with other bytes, and each block's
// slack with its own pattern. After each call: its destination against what the reference
// move gives (the source itself where blocks are only read, else a copy that the
// reference move follows call by call), the 64 bytes on either side of it and the source,
// and the slack next to every block; after the last one, all the bytes reached and all the
// slack. A destination is patterned afresh before its call where the bytes left there
// could be the ones it must give. A call must lie inside one of blocks. Raises "Move gave a wrong result in <where>", "Move wrote
// 3 bytes beyond the destination in <where>", "... before the destination ...", "Move
// changed its source in <where>", "Move wrote outside the destination in <where>"
// (with ", call 17" in a sequence), or the slack's, guard's and trap's messages.
void CheckCalls(MoveFunction move, const std::vector<SlackedBlock*>& blocks, const std::vector<MoveCall>& calls,
                const CheckedPass& pass);

}  // namespace ostrel
