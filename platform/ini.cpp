// SPDX-License-Identifier: Apache-2.0
#include "platform/ini.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/text_file.h"

namespace ostrel {

namespace {

// Reads and edits settings files as plain lists of lines, without building a tree of sections.
// Reading and writing both go through Find, which gives the line numbers of a section and key: the
// reader cuts the value out of that line, while the writer replaces or inserts lines and saves the
// whole list. A file that fails to load reads as having no lines, whereas the same failure during
// a write is raised. Nothing is cached between calls, so a read sees what the file holds at that
// moment.
std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Only A to Z are folded, whatever the locale, so the bytes of non-ASCII letters must match
// exactly.
bool SameName(std::string_view a, std::string_view b) {
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// The name of a "[section]" line, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    // Text after the first ']' is ignored, so "[Main] ; note" names Main; a line without ']' is no
    // header.
    const size_t close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return Trim(line.substr(1, close - 1));
}

// The key of a "key=value" line, or nothing.
std::optional<std::string_view> KeyName(std::string_view line) {
    // The first '=' ends the key, so a value may hold more of them: "path=a=b" has the key "path".
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return Trim(line.substr(0, equals));
}

// The lines of a file, or none when it cannot be read.
std::vector<std::string> ReadableLines(const std::string& path) {
    if (!FileExists(path)) return {};
    try {
        return LoadLines(path);
    } catch (const std::exception&) {
        return {};
    }
}

// Indices into the lines given to Find. key is set only together with section, and sectionEnd has
// a meaning only when section is set.
struct Location {
    std::optional<size_t> section;  // the line of the section header
    std::optional<size_t> key;      // the line of the key inside that section
    size_t sectionEnd = 0;          // one past the section's last non-blank line
};

Location Find(const std::vector<std::string>& lines, std::string_view section,
              std::string_view key) {
    Location found;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = SectionName(lines[i])) {
            // Only the first section of that name is searched; the next header, whatever its name,
            // ends it.
            if (found.section) break;
            if (SameName(*name, section)) {
                found.section = i;
                found.sectionEnd = i + 1;
            }
            continue;
        }
        if (!found.section) continue;
        // Blank lines do not move the end, so a new key lands after the last entry and the gap
        // before the next header stays.
        if (!Trim(lines[i]).empty()) found.sectionEnd = i + 1;
        const auto name = KeyName(lines[i]);
        // The first of several equal keys counts. The loop still runs on, because sectionEnd is
        // not known yet.
        if (!found.key && name && SameName(*name, key)) found.key = i;
    }
    return found;
}

std::string HomeDirectory() {
    // An empty HOME counts as unset; the password database is asked next, and the current folder
    // is the last resort.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
    if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr)
        return user->pw_dir;
    return ".";
}

}  // namespace

std::string ProfileDirectory() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string base =
        config != nullptr && config[0] == '/' ? std::string(config) : HomeDirectory() + "/.config";
    return base + "/ostrel";
}

std::string ProfilePath(const std::string& fileName) {
    if (fileName.find('/') != std::string::npos) return fileName;
    return ProfileDirectory() + "/" + fileName;
}

std::string ReadProfileString(const std::string& fileName, std::string_view section,
                              std::string_view key, const std::string& defaultValue) {
    const std::vector<std::string> lines = ReadableLines(ProfilePath(fileName));
    const Location found = Find(lines, section, key);
    if (!found.key) return defaultValue;
    const std::string_view line = lines[*found.key];
    std::string_view value = Trim(line.substr(line.find('=') + 1));
    // Quotes go after the trimming, so blanks inside them survive. The size check keeps a single
    // quote character from matching itself as both ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

std::optional<int32_t> ParseProfileInteger(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // At least one character must follow the prefix; a bare "0x" stays decimal and is refused
    // because parsing stops at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // One sign has been taken already, and from_chars would accept a minus itself, so "--5" and
    // "0x-5" have to be refused here.
    if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
    int64_t magnitude = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // Parsing must reach the end of the text: "12abc" stops at the a and is refused, as is a
    // number too large for 64 bits.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // The 64-bit magnitude lets 2147483648 be negated to the lowest 32-bit value; without the
    // minus it fails the range check.
    const int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

int32_t ReadProfileInteger(const std::string& fileName, std::string_view section,
                           std::string_view key, int32_t defaultValue) {
    return ParseProfileInteger(ReadProfileString(fileName, section, key, ""))
        .value_or(defaultValue);
}

void WriteProfileString(const std::string& fileName, std::string_view section, std::string_view key,
                        std::string_view value) {
    const std::string path = ProfilePath(fileName);
    try {
        std::vector<std::string> lines;
        // LoadLines is called directly, not through ReadableLines: a load error has to stop the
        // write, because going on with an empty list would drop the old lines.
        if (FileExists(path)) lines = LoadLines(path);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());

        const std::string entry = std::string(key) + "=" + std::string(value);
        const Location found = Find(lines, section, key);
        if (found.key) {
            lines[*found.key] = entry;
        } else if (found.section) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(found.sectionEnd), entry);
        } else {
            lines.push_back("[" + std::string(section) + "]");
            lines.push_back(entry);
        }
        SaveLines(path, lines);
    } catch (const std::exception&) {
        throw std::runtime_error("Unable to write to " + path);
    }
}

void WriteProfileInteger(const std::string& fileName, std::string_view section,
                         std::string_view key, int32_t value) {
    WriteProfileString(fileName, section, key, std::to_string(value));
}

}  // namespace ostrel
