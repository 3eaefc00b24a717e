#pragma once
// Candidate libraries: shared objects built against include/ostrel/candidate.h
// whose moves join the registry after the built-in ones, and are then guarded,
// trapped, validated and benchmarked exactly like them.
#include <string>
#include <vector>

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

// Loads the libraries in order and appends their candidates to the registry. A
// library with anything wrong adds none of its candidates; the result holds one
// message for each such library, naming the file and the reason.
std::vector<std::string> LoadCandidateLibraries(const std::vector<std::string>& files);

}  // namespace ostrel
