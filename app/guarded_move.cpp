#include "app/guarded_move.h"

#include <stdexcept>

#include "app/registry.h"

namespace ostrel {

void GuardedCall(MoveFunction target, const void* source, void* dest, int32_t count) {
    switch (GuardedCallStatus(target, source, dest, count)) {
        case 0: return;
        case 1: throw std::runtime_error(kRegistersNotPreserved);
        default: throw std::runtime_error(kEmmsMissing);
    }
}

void GuardedMove(const void* source, void* dest, int32_t count) {
    GuardedCall(CurrentMoveFunction, source, dest, count);
}

}  // namespace ostrel
