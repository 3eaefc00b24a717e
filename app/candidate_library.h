#pragma once
// Candidate libraries: shared objects built against include/ostrel/candidate.h
// whose moves join the registry after the built-in ones, and are then guarded,
// trapped, validated and benchmarked exactly like them.
#include <string>
#include <vector>

namespace ostrel {

// The libraries to load: the files of the --candidates values (each a
// comma-separated list) when any were given, else those of the environment value
// (colon-separated, may be null). Empty items are skipped.
std::vector<std::string> CandidateLibraryFiles(const std::vector<std::string>& optionValues,
                                               const char* environment);

// Loads the libraries in order and appends their candidates to the registry. A
// library with anything wrong adds none of its candidates; the result holds one
// message for each such library, naming the file and the reason.
std::vector<std::string> LoadCandidateLibraries(const std::vector<std::string>& files);

}  // namespace ostrel
