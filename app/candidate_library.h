// SPDX-License-Identifier: Apache-2.0
#pragma once
// Candidate libraries: shared objects built against include/ostrel/candidate.h
// whose moves join the registry after the built-in ones, and are then guarded,
// trapped, validated and benchmarked exactly like them.
#include <chrono>
#include <string>
#include <vector>

#include "app/guarded_move.h"

namespace ostrel {

// One --candidates value: a comma-separated list ("--candidates a.so,b.so"), or one
// path as it is, commas and all ("--candidates=PATH").
struct CandidatesOption {
    std::string value;
    bool onePath = false;
};

// The libraries to load: the files of the --candidates values when any were given,
// else those of the environment value (colon-separated as PATH is, so a path with a
// colon cannot be given there; may be null). Empty items are skipped.
std::vector<std::string> CandidateLibraryFiles(const std::vector<CandidatesOption>& optionValues,
                                               const char* environment);

// What loading the libraries came to, each message naming the file as given.
struct LibraryMessages {
    std::vector<std::string> refused;   // one for each library not loaded, with the reason
    std::vector<std::string> warnings;  // about libraries loaded all the same
    // The refusals, then the warnings.
    std::vector<std::string> All() const;
};

// Loads the libraries in order and appends their candidates to the registry. A
// library with anything wrong adds none of its candidates. Only regular files are
// opened. The library's own code (its constructors in dlopen, its entry points)
// must leave the x87 control word, MXCSR and the direction flag as they were: a
// change is restored and warned of. Each entry point runs under the fault trap and
// the watchdog (limit): a fault, an overrun or an exception refuses the library. A
// file, or a folder of its path, that others may write is warned of.
LibraryMessages LoadCandidateLibraries(const std::vector<std::string>& files,
                                       std::chrono::milliseconds limit = kCallTimeLimit);

}  // namespace ostrel
