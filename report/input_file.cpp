// SPDX-License-Identifier: Apache-2.0
#include "report/input_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace ostrel {

// Loads a whole file into memory and cuts a text into lines, both within fixed limits. Problems
// are added to the caller's diagnostics instead of thrown: a file that fails gives no text at all,
// while a text with too many lines still gives its first ones. The lines are views, so the string
// that was read must outlive them and stay unchanged.
std::optional<std::string> ReadInputFile(const std::string& path,
                                         std::vector<Diagnostic>& diagnostics) {
    std::error_code error;
    // Checked first because on Linux a directory can be opened as a stream and fails only when
    // read. A missing path gives false here and is reported by the open below.
    if (std::filesystem::is_directory(path, error)) {
        diagnostics.push_back({path, 0, "is a directory"});
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        diagnostics.push_back({path, 0, std::string("cannot open: ") + std::strerror(errno)});
        return std::nullopt;
    }
    std::string text;
    char chunk[1 << 16];
    // Read in chunks rather than trusting a size: the file may be a pipe or still growing.
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        // Tested before the append, so text never grows past the limit; a file of exactly 64 MiB
        // is still accepted.
        if (text.size() + static_cast<size_t>(file.gcount()) > kMaxInputFileBytes) {
            diagnostics.push_back(
                {path, 0,
                 "larger than " + std::to_string(kMaxInputFileBytes >> 20) + " MiB; not read"});
            return std::nullopt;
        }
        // The last read usually comes up short and fails, yet gcount holds its bytes: a file of
        // 100000 bytes arrives as 65536 and then 34464.
        text.append(chunk, static_cast<size_t>(file.gcount()));
    }
    // Reaching the end sets only the eof and fail bits; the bad bit marks a real read error, after
    // which text may be incomplete.
    if (file.bad()) {
        diagnostics.push_back({path, 0, "cannot read"});
        return std::nullopt;
    }
    return text;
}

std::vector<std::string_view> SplitLines(std::string_view text, const std::string& fileName,
                                         std::vector<Diagnostic>& diagnostics) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // Reached only while text is left, so exactly 1000000 lines pass without a diagnostic. The
        // line reported is the first one left out, 1000001.
        if (lines.size() == kMaxInputLines) {
            diagnostics.push_back(
                {fileName, lines.size() + 1,
                 "more than " + std::to_string(kMaxInputLines) + " lines; the rest is not read"});
            break;
        }
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Empty lines are kept, so a line's index plus one is its line number. "a\r\n\nb" gives
        // "a", "" and "b".
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace ostrel
