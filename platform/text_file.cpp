// SPDX-License-Identifier: Apache-2.0
#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ostrel {

namespace {

// Loads and saves whole text files. A save resolves symbolic links first, then either writes
// straight into a device, FIFO or socket, or fills a temporary file beside the target and renames
// it over the target. Failures surface as runtime_error with the path and the system's reason, so
// error codes are kept aside before clean-up calls can change errno.
std::runtime_error FileFailure(const char* what, const std::string& path, int code) {
    return std::runtime_error(std::string(what) + " \"" + path + "\". " + std::strerror(code));
}

// One write may take fewer bytes than asked, so the loop continues from where the last one
// stopped, and an interrupted call is repeated. On false, errno still holds the cause for the
// caller.
bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

// A device, a FIFO or a socket: written as it is, since replacing it would put a
// plain file in its place (as root, in place of a system device).
bool IsSpecialFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

void WriteInPlace(const std::string& path, const std::string& text) {
    // Without O_CREAT a target that has vanished since the check is an error, not a new plain
    // file; O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) throw FileFailure("Cannot create file", path, errno);
    const bool written = WriteAll(fd, text);
    const int writeError = errno;
    // close comes first in the condition so that the descriptor is released after a failed write
    // too; the write's own error is then the one reported.
    if (close(fd) != 0 || !written)
        throw FileFailure("Cannot create file", path, written ? errno : writeError);
}

// An existing file passes its permission bits on to its replacement; a new one gets 0666 less the
// umask, so 0644 under 022.
mode_t NewFileMode(const std::string& path) {
    struct stat existing{};
    if (stat(path.c_str(), &existing) == 0) return existing.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

std::string FinalTarget(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path target = path;
    // The bound ends the walk when links form a cycle.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(target, error))) break;
        const fs::path next = fs::read_symlink(target, error);
        if (error) break;
        // A relative link counts from the folder holding it: /a/b pointing to c gives /a/c.
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target.string();
}

bool FileExists(const std::string& path) {
    struct stat info{};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::vector<std::string> LoadLines(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw FileFailure("Cannot open file", path, errno);
    std::ostringstream content;
    content << file.rdbuf();
    if (file.bad()) throw FileFailure("Cannot read file", path, errno);
    const std::string text = content.str();

    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line may lack its line feed: "a\r\nb" gives "a" and "b".
        if (end == std::string::npos) end = text.size();
        size_t stop = end;
        if (stop > start && text[stop - 1] == '\r') --stop;
        lines.emplace_back(text, start, stop - start);
        start = end + 1;
    }
    return lines;
}

void SaveLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    SaveText(path, text);
}

void SaveText(const std::string& pathGiven, const std::string& text) {
    // A link stays a link: its target is what gets replaced.
    const std::string path = FinalTarget(pathGiven);
    if (IsSpecialFile(path)) return WriteInPlace(path, text);
    // The same folder keeps both names on one file system, which rename needs; mkstemp replaces
    // the X's in this string.
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) throw FileFailure("Cannot create file", path, errno);
    // mkstemp creates the file with mode 0600, so the wanted mode is set here. Syncing before the
    // rename keeps the target's name off text that has not reached the disk.
    const bool written = fchmod(fd, NewFileMode(path)) == 0 && WriteAll(fd, text) && fsync(fd) == 0;
    const int writeError = errno;
    if (close(fd) != 0 || !written) {
        const int code = written ? errno : writeError;
        unlink(temporary.c_str());
        throw FileFailure("Cannot create file", path, code);
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        const int code = errno;
        unlink(temporary.c_str());
        throw FileFailure("Cannot create file", path, code);
    }
}

void DeleteFileQuietly(const std::string& path) { unlink(path.c_str()); }

}  // namespace ostrel
