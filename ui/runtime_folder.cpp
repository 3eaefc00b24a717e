// SPDX-License-Identifier: Apache-2.0
#include "ui/runtime_folder.h"

#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace ostrel {

namespace {

// Names a folder after the effective user, creates it if needed and exports it only once it has
// passed the checks.
std::string UserName() {
    if (const passwd* user = getpwuid(geteuid()); user != nullptr && user->pw_name != nullptr)
        return user->pw_name;
    return std::to_string(geteuid());
}

}  // namespace

void ProvidePrivateRuntimeFolder() {
    if (const char* set = getenv("XDG_RUNTIME_DIR"); set != nullptr && *set != '\0') return;
    const char* temp = getenv("TMPDIR");
    std::string folder = temp != nullptr && *temp != '\0' ? temp : "/tmp";
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    folder += "/runtime-" + UserName();

    mkdir(folder.c_str(), 0700);  // may exist already
    struct stat status {};
    // lstat does not follow a symbolic link, so a link in the folder's place fails the directory
    // test.
    if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != geteuid())
        return;
    // mkdir leaves an existing folder's mode alone, so it is set here.
    if ((status.st_mode & 0777) != 0700 && chmod(folder.c_str(), 0700) != 0) return;
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

}  // namespace ostrel
