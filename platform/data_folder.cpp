// SPDX-License-Identifier: Apache-2.0
#include "platform/data_folder.h"

#include <filesystem>
#include <system_error>

namespace ostrel {

// Locates the data directory through the running executable's real path, falling back to a path
// fixed at build time.
std::string DataFolder() {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        // /usr/bin/tool leads to /usr/share/ostrel, which counts only if it holds a distributions
        // folder.
        const fs::path installed = self.parent_path().parent_path() / "share" / "ostrel";
        if (fs::is_directory(installed / "distributions", error)) return installed.string();
    }
    // An uninstalled build reads the checkout's own copy.
    const fs::path source = OSTREL_SOURCE_DATA_DIR;
    if (fs::is_directory(source, error)) return source.string();
    return {};
}

}  // namespace ostrel
