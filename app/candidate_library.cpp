#include "app/candidate_library.h"

#include <dlfcn.h>
#include <ostrel/candidate.h>

#include <array>
#include <cstring>
#include <exception>
#include <filesystem>

#include "app/registry.h"
#include "platform/fault_trap.h"

namespace ostrel {

namespace {

std::vector<std::string> Split(const std::string& list, char separator) {
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(separator, start);
        if (end == std::string::npos) end = list.size();
        if (end > start) items.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

// One list entry as read from the library: the name copied out, one character
// beyond the limit so that a name too long shows as such.
struct ListedEntry {
    bool hasName = false;
    char name[OSTREL_MAX_NAME_LENGTH + 2] = {};
    OstrelMoveFunction function = nullptr;
};

bool IsPrintable(const char* name) {
    for (const char* c = name; *c != '\0'; ++c)
        if (*c < ' ' || *c > '~') return false;
    return true;
}

std::string Numbered(int32_t index) {
    return "candidate " + std::to_string(index + 1);
}

// Reads what the library lists into candidates and checks it; the reason when it is
// not usable, else an empty text.
std::string ReadCandidates(void* handle, std::vector<Candidate>& candidates) {
    const auto abiVersion =
        reinterpret_cast<OstrelAbiVersionFunction>(dlsym(handle, OSTREL_ABI_VERSION_SYMBOL));
    const auto listCandidates =
        reinterpret_cast<OstrelCandidatesFunction>(dlsym(handle, OSTREL_CANDIDATES_SYMBOL));
    if (listCandidates == nullptr) return "no entry point " OSTREL_CANDIDATES_SYMBOL;
    if (abiVersion == nullptr) return "no ABI version (" OSTREL_ABI_VERSION_SYMBOL " is missing)";

    // The library's own code runs here: a fault in it must not end the program.
    int32_t version = 0;
    int32_t count = 0;
    const OstrelCandidate* list = nullptr;
    std::array<ListedEntry, OSTREL_MAX_CANDIDATES> entries;
    try {
        RunTrapped([&] { version = abiVersion(); });
        if (version != OSTREL_ABI_VERSION)
            return "ABI version " + std::to_string(version) + ", this program needs " +
                   std::to_string(OSTREL_ABI_VERSION);
        RunTrapped([&] { list = listCandidates(&count); });
        if (count < 0) return "a negative number of candidates (" + std::to_string(count) + ")";
        if (count > OSTREL_MAX_CANDIDATES)
            return std::to_string(count) + " candidates, more than " +
                   std::to_string(OSTREL_MAX_CANDIDATES);
        if (count > 0 && list == nullptr) return "a null candidate list";
        RunTrapped([&] {
            for (int32_t i = 0; i < count; ++i) {
                ListedEntry& entry = entries[static_cast<size_t>(i)];
                entry.function = list[i].function;
                entry.hasName = list[i].name != nullptr;
                if (entry.hasName) std::strncpy(entry.name, list[i].name, sizeof entry.name - 1);
            }
        });
    } catch (const std::exception& error) {
        return std::string("a fault in its entry point: ") + error.what();
    }

    for (int32_t i = 0; i < count; ++i) {
        const ListedEntry& entry = entries[static_cast<size_t>(i)];
        if (!entry.hasName) return Numbered(i) + " has a null name";
        const std::string name = entry.name;
        if (name.empty()) return Numbered(i) + " has an empty name";
        if (name.size() > OSTREL_MAX_NAME_LENGTH)
            return "the name of " + Numbered(i) + " is longer than " +
                   std::to_string(OSTREL_MAX_NAME_LENGTH) + " characters";
        if (!IsPrintable(entry.name))
            return "the name of " + Numbered(i) + " holds a character that is not printable";
        if (name.front() == ' ' || name.back() == ' ')
            return "the name of " + Numbered(i) + " begins or ends with a blank";
        if (entry.function == nullptr) return "\"" + name + "\" has a null function";
        bool taken = HasCandidateNamed(name);
        for (const Candidate& earlier : candidates)
            taken = taken || SameCandidateName(earlier.name, name);
        if (taken) return "the name \"" + name + "\" is already taken";
        candidates.push_back({name, entry.function});
    }
    return "";
}

// Loads one library; the reason when it adds nothing.
std::string LoadCandidateLibrary(const std::string& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return "no such file";
    // A path, so that dlopen never searches the library path for a bare name.
    const std::string path = std::filesystem::absolute(file, error).string();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::string why = dlerror();
        if (why.starts_with(path + ": ")) why.erase(0, path.size() + 2);
        return "not a shared library that can be loaded (" + why + ")";
    }
    std::vector<Candidate> candidates;
    const std::string reason = ReadCandidates(handle, candidates);
    if (!reason.empty()) {
        dlclose(handle);
        return reason;
    }
    // The library stays loaded for the life of the process: its moves are in the registry.
    AddCandidates(candidates);
    return "";
}

}  // namespace

std::vector<std::string> CandidateLibraryFiles(const std::vector<CandidatesOption>& optionValues,
                                               const char* environment) {
    std::vector<std::string> files;
    if (!optionValues.empty()) {
        for (const CandidatesOption& option : optionValues) {
            if (option.onePath) {
                if (!option.value.empty()) files.push_back(option.value);
                continue;
            }
            for (std::string& file : Split(option.value, ',')) files.push_back(std::move(file));
        }
    } else if (environment != nullptr) {
        files = Split(environment, ':');
    }
    return files;
}

std::vector<std::string> LoadCandidateLibraries(const std::vector<std::string>& files) {
    std::vector<std::string> errors;
    for (const std::string& file : files) {
        const std::string reason = LoadCandidateLibrary(file);
        if (!reason.empty())
            errors.push_back("candidate library " + file + " not loaded: " + reason);
    }
    return errors;
}

}  // namespace ostrel
