// SPDX-License-Identifier: Apache-2.0
#pragma once
// An exclusive lock between processes that write one file: flock on a lock file
// beside it, held for the life of the object.
#include <string>

namespace ostrel {

class FileLock {
  public:
    // Waits for the lock on lockPath, creating that file when needed. Raises
    // "Cannot create file ..." naming lockPath when it cannot be opened or locked.
    explicit FileLock(const std::string& lockPath);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    int fd_ = -1;
};

// The lock file that guards path: path with ".lock" after it.
std::string LockFileName(const std::string& path);

}  // namespace ostrel
