// SPDX-License-Identifier: Apache-2.0
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace ostrel {

// Holds an flock from construction to destruction; the constructor blocks until it is granted, and
// the lock file stays on disk afterwards.
FileLock::FileLock(const std::string& lockPath) {
    fd_ = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    int result = fd_ < 0 ? -1 : 0;
    // A signal can interrupt the wait, which then starts again.
    if (result == 0) do
            result = flock(fd_, LOCK_EX);
        while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Saved first, as close may overwrite errno.
        const int code = errno;
        if (fd_ >= 0) close(fd_);
        throw std::runtime_error("Cannot create file \"" + lockPath + "\". " + std::strerror(code));
    }
}

FileLock::~FileLock() {
    close(fd_);  // releases the lock
}

std::string LockFileName(const std::string& path) {
    return path + ".lock";
}

}  // namespace ostrel
