// SPDX-License-Identifier: Apache-2.0
#pragma once
#include <stdexcept>
#include <string>

namespace ostrel {

// The operating-system failure: carries the errno code and its system text.
class OsError : public std::runtime_error {
public:
    explicit OsError(int code);
    int code() const { return code_; }

private:
    int code_;
};

// Raises OsError for the current errno.
[[noreturn]] void RaiseLastOsError();
[[noreturn]] void RaiseOsError(int code);

}  // namespace ostrel
