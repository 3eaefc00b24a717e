// SPDX-License-Identifier: Apache-2.0
#include "platform/os_error.h"

#include <cerrno>
#include <cstring>

namespace ostrel {

namespace {
// Turns an errno code into an exception with readable text. RaiseLastOsError takes whatever errno
// holds, so it must directly follow the failed call.
std::string OsErrorText(int code) {
    return "System Error. Code: " + std::to_string(code) + ". " + std::strerror(code);
}
}  // namespace

OsError::OsError(int code) : std::runtime_error(OsErrorText(code)), code_(code) {}

void RaiseLastOsError() { RaiseOsError(errno); }

void RaiseOsError(int code) { throw OsError(code); }

}  // namespace ostrel
