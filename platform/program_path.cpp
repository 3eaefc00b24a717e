// SPDX-License-Identifier: Apache-2.0
#include "platform/program_path.h"

#include <filesystem>
#include <system_error>

namespace ostrel {

// Follows the kernel's link to the running executable and keeps its last component; an unreadable
// link gives "ostrel".
std::string ProgramFileName() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "ostrel";
    return self.filename().string();
}

}  // namespace ostrel
