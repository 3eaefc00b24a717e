#pragma once
#include <string>
#include <vector>

namespace ostrel {

// What `ostrel --sysinfo` prints, one "Key: value" text per line, from the
// host processor information of start-up and the environment texts. Takes
// as long as the first CpuDescriptionText; raises what that and
// OsVersionText raise.
std::vector<std::string> SystemInformationLines();

}  // namespace ostrel
