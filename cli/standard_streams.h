// SPDX-License-Identifier: Apache-2.0
#pragma once
// The end of a command that writes to standard output and standard error: a write
// that was lost must not pass for a printed one.

namespace ostrel {

// Makes std::cout keep the reason of its first failed write (call once, first).
void KeepStandardOutputErrors();

// Flushes std::cout and std::cerr. Returns code when every write to them went
// through, else 1, after "ostrel: cannot write to standard output: <reason>" on
// standard error where it can be said.
int ExitCodeAfterFlushing(int code);

}  // namespace ostrel
