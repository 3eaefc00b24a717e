// SPDX-License-Identifier: Apache-2.0
#include "platform/frequency_scaling.h"

#include <cctype>
#include <fstream>
#include <string>

namespace ostrel {

// Walks the folder's cpuN entries and stops at the first governor that reads as something other
// than "performance". Names such as "cpufreq" are passed over because no digit follows the prefix,
// and a governor file that cannot be read counts as no scaling.
bool FrequencyScalingEnabled(const std::filesystem::path& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("cpu") || name.size() == 3 ||
            !std::isdigit(static_cast<unsigned char>(name[3])))
            continue;
        std::ifstream governor(entry.path() / "cpufreq" / "scaling_governor");
        std::string text;
        if (governor >> text && text != "performance") return true;
    }
    return false;
}

}  // namespace ostrel
