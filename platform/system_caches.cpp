// SPDX-License-Identifier: Apache-2.0
#include "platform/system_caches.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <fstream>
#include <optional>

namespace ostrel {

namespace {

// Turns a sysfs cache folder into a list of cache records. Each indexN entry supplies four small
// files whose first lines are read as text; the helpers then parse the size and the processor
// mask. A missing file or an unparsable number drops that entry and the scan goes on. Directory
// iteration has no set order, so records carry their index until a final sort.
std::optional<std::string> FirstLine(const std::filesystem::path& file) {
    std::ifstream stream(file);
    std::string line;
    if (!stream || !std::getline(stream, line)) return std::nullopt;
    return line;
}

// "48K", "32768K", "1M" or a plain number of bytes.
std::optional<int64_t> SizeBytes(const std::string& text) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || value <= 0) return std::nullopt;
    // Whatever follows the digits must be one known unit or nothing: "48K" gives 48 * 1024 =
    // 49152, while "48KB" gets factor 0 and is refused.
    const std::string unit(end, text.data() + text.size());
    const int64_t factor = unit.empty()  ? 1
                           : unit == "K" ? 1024
                           : unit == "M" ? 1 << 20
                           : unit == "G" ? int64_t{1} << 30
                                         : 0;
    // The zero test must come first, as it guards the division; dividing the maximum finds an
    // overflow before the multiplication could cause it.
    if (factor == 0 || value > INT64_MAX / factor) return std::nullopt;
    return value * factor;
}

// The processors in a mask such as "00000000,00007fff".
std::optional<int> MaskCount(const std::string& mask) {
    int count = 0;
    bool digits = false;
    for (char c : mask) {
        if (c == ',') continue;
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        const unsigned value = std::isdigit(static_cast<unsigned char>(c))
                                   ? static_cast<unsigned>(c - '0')
                                   : static_cast<unsigned>(std::tolower(c) - 'a' + 10);
        // Each hex digit covers four processors, so its set bits are added: "00007fff" gives 3 + 4
        // + 4 + 4 = 15.
        count += std::popcount(value);
        digits = true;
    }
    return digits ? std::optional<int>(count) : std::nullopt;
}

}  // namespace

std::vector<SystemCache> SystemCaches(const std::filesystem::path& folder) {
    std::vector<std::pair<int, SystemCache>> found;
    std::error_code error;
    // With the error code passed, a folder that cannot be opened gives an empty loop, not an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        int index = 0;
        if (!name.starts_with("index")) continue;
        const auto [end, bad] = std::from_chars(name.data() + 5, name.data() + name.size(), index);
        // The number must fill the rest of the name: "index3" passes, "index" and "index3x" do
        // not.
        if (bad != std::errc() || end != name.data() + name.size()) continue;
        const auto type = FirstLine(entry.path() / "type");
        const auto level = FirstLine(entry.path() / "level");
        const auto size = FirstLine(entry.path() / "size");
        const auto shared = FirstLine(entry.path() / "shared_cpu_map");
        if (!type || !level || !size || !shared) continue;
        SystemCache cache;
        cache.type = *type;
        const auto [levelEnd, levelError] =
            std::from_chars(level->data(), level->data() + level->size(), cache.level);
        const auto bytes = SizeBytes(*size);
        const auto sharing = MaskCount(*shared);
        if (levelError != std::errc() || cache.level < 1 || !bytes || !sharing) continue;
        cache.sizeBytes = *bytes;
        cache.numSharing = *sharing;
        found.emplace_back(index, cache);
    }
    // Sorted by number, so index10 comes after index2.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<SystemCache> caches;
    for (auto& [index, cache] : found) caches.push_back(std::move(cache));
    return caches;
}

}  // namespace ostrel
