#pragma once
#include <vector>

namespace ostrel {

// The numbers of the logical processors this process may run on (its affinity
// set), ascending. Any number of them, not limited to one 64-bit mask.
// Raises OsError when the system cannot tell.
std::vector<int> AllowedProcessors();

// The logical processors the machine has online, whatever the affinity set.
// Raises OsError when the system cannot tell.
int OnlineProcessorCount();

}  // namespace ostrel
