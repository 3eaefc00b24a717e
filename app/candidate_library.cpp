// SPDX-License-Identifier: Apache-2.0
#include "app/candidate_library.h"

#include <dlfcn.h>
#include <ostrel/candidate.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

#include "app/candidate_worker.h"
#include "app/registry.h"
#include "platform/fault_trap.h"
#include "platform/process_state.h"
#include "platform/watchdog.h"
#include "platform/x87.h"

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

std::string Hex4(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

// Where the library's own code ran, for the messages: "when loaded", "in its entry point ...".
class LibraryRun {
public:
    LibraryRun(const std::string& file, std::chrono::milliseconds limit, std::vector<std::string>& warnings)
        : file_(file), limit_(limit), warnings_(warnings) {}

    // After the library's code ran: a changed mode is restored and warned of.
    void CheckModes(const ProcessorModes& before, const std::string& when) {
        const ProcessorModes after = ReadProcessorModes();
        if (after == before) return;
        RestoreProcessModes();
        std::string changes;
        const auto add = [&](const std::string& change) { changes += (changes.empty() ? "" : " and ") + change; };
        if (after.controlWord != before.controlWord)
            add("changed the x87 control word from " + Hex4(before.controlWord) + " to " + Hex4(after.controlWord));
        if (after.mxcsr != before.mxcsr)
            add("changed MXCSR from " + Hex4(before.mxcsr) + " to " + Hex4(after.mxcsr));
        if (after.directionFlag && !before.directionFlag) add("left the direction flag set");
        constexpr uint32_t kFastMath = kMxcsrFlushToZero | kMxcsrDenormalsAreZero;
        const bool fastMath = (after.mxcsr & kFastMath) != 0 && (before.mxcsr & kFastMath) == 0;
        warnings_.push_back("candidate library " + file_ + " " + changes + " " + when +
                            (fastMath ? " (built with -ffast-math?)" : "") + "; restored");
    }

    // After the library's code ran: a changed process state is restored and warned of;
    // a thread it left running or a process it started (killed by now) is the reason
    // the library is refused, returned.
    std::string CheckState(ProcessState& state, const std::string& when) {
        const std::string change = state.Restore();
        if (change.empty()) return "";
        if (change == "left a thread running" || change == "started a process") return "it " + change + " " + when;
        warnings_.push_back("candidate library " + file_ + " " + change + " " + when + "; restored");
        return "";
    }

    // Runs one entry point of the library (or a read of its data) under the fault
    // trap and the watchdog; the reason it failed, or an empty text.
    template <class Call>
    std::string EntryPoint(const char* name, Call&& call) {
        const ProcessorModes before = ReadProcessorModes();
        ProcessState state;
        std::string reason;
        try {
            const WatchedCall watch(limit_);
            RunTrapped(call);
        } catch (const FaultError& error) {
            reason = error.overran() ? std::string("its entry point ") + name + " did not return within " +
                                           Seconds() + " s"
                                     : std::string("a fault in its entry point: ") + error.what();
        } catch (const std::exception& error) {
            reason = std::string("its entry point ") + name + " threw an exception: " + error.what();
        } catch (...) {
            reason = std::string("its entry point ") + name + " threw an exception that is not a std::exception";
        }
        CheckModes(before, std::string("in its entry point ") + name);
        const std::string left = CheckState(state, std::string("in its entry point ") + name);
        return reason.empty() ? left : reason;
    }

private:
    std::string Seconds() const {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(limit_.count()) / 1000);
        return text;
    }

    const std::string& file_;
    std::chrono::milliseconds limit_;
    std::vector<std::string>& warnings_;
};

// Reads what the library lists into candidates and checks it; the reason when it is
// not usable, else an empty text.
std::string ReadCandidates(void* handle, LibraryRun& run, std::vector<Candidate>& candidates) {
    const auto abiVersion =
        reinterpret_cast<OstrelAbiVersionFunction>(dlsym(handle, OSTREL_ABI_VERSION_SYMBOL));
    const auto listCandidates =
        reinterpret_cast<OstrelCandidatesFunction>(dlsym(handle, OSTREL_CANDIDATES_SYMBOL));
    if (listCandidates == nullptr) return "no entry point " OSTREL_CANDIDATES_SYMBOL;
    if (abiVersion == nullptr) return "no ABI version (" OSTREL_ABI_VERSION_SYMBOL " is missing)";

    // The library's own code runs here: a fault, a hang or a throw in it must not end the program.
    int32_t version = 0;
    int32_t count = 0;
    const OstrelCandidate* list = nullptr;
    std::array<ListedEntry, OSTREL_MAX_CANDIDATES> entries;
    if (std::string why = run.EntryPoint(OSTREL_ABI_VERSION_SYMBOL, [&] { version = abiVersion(); }); !why.empty())
        return why;
    if (version != OSTREL_ABI_VERSION)
        return "ABI version " + std::to_string(version) + ", this program needs " +
               std::to_string(OSTREL_ABI_VERSION);
    if (std::string why = run.EntryPoint(OSTREL_CANDIDATES_SYMBOL, [&] { list = listCandidates(&count); });
        !why.empty())
        return why;
    if (count < 0) return "a negative number of candidates (" + std::to_string(count) + ")";
    if (count > OSTREL_MAX_CANDIDATES)
        return std::to_string(count) + " candidates, more than " + std::to_string(OSTREL_MAX_CANDIDATES);
    if (count > 0 && list == nullptr) return "a null candidate list";
    const std::string why = run.EntryPoint(OSTREL_CANDIDATES_SYMBOL, [&] {
        for (int32_t i = 0; i < count; ++i) {
            ListedEntry& entry = entries[static_cast<size_t>(i)];
            entry.function = list[i].function;
            entry.hasName = list[i].name != nullptr;
            if (entry.hasName) std::strncpy(entry.name, list[i].name, sizeof entry.name - 1);
        }
    });
    if (!why.empty()) return why;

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

// True when someone other than this user (or root) may change what is at status:
// its owner, or everyone or a group not ours by its mode. A folder with the sticky
// bit lets others add files, but not replace ours.
bool OthersMayWrite(const struct stat& status) {
    if (status.st_uid != 0 && status.st_uid != geteuid()) return true;
    if (S_ISDIR(status.st_mode) && (status.st_mode & S_ISVTX) != 0) return false;
    return (status.st_mode & S_IWOTH) != 0 || ((status.st_mode & S_IWGRP) != 0 && status.st_gid != getegid());
}

// The file and the folders of its path, as given and with links resolved, that others may write.
std::vector<std::string> WritableByOthers(const std::filesystem::path& path) {
    std::vector<std::filesystem::path> checked = {path};
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(path, error);
    if (!error && real != path) checked.push_back(real);
    std::vector<std::string> writable;
    for (const std::filesystem::path& file : checked) {
        for (std::filesystem::path at = file;; at = at.parent_path()) {
            struct stat status{};
            const std::string text = at.string();
            if (stat(text.c_str(), &status) == 0 && OthersMayWrite(status) &&
                std::find(writable.begin(), writable.end(), text) == writable.end())
                writable.push_back(text);
            if (at == at.parent_path()) break;
        }
    }
    return writable;
}

// Loads one library; the reason when it adds nothing.
std::string LoadCandidateLibrary(const std::string& file, std::chrono::milliseconds limit,
                                 std::vector<std::string>& warnings) {
    // Only a regular file: dlopen would wait for ever on a FIFO's writer.
    struct stat status{};
    if (stat(file.c_str(), &status) != 0)
        return errno == ENOENT ? "no such file" : std::string("cannot be read (") + std::strerror(errno) + ")";
    if (!S_ISREG(status.st_mode)) return "not a regular file";
    std::error_code error;
    // A path, so that dlopen never searches the library path for a bare name.
    const std::string path = std::filesystem::absolute(file, error).lexically_normal().string();
    if (const std::vector<std::string> writable = WritableByOthers(path); !writable.empty()) {
        std::string names;
        for (const std::string& name : writable) names += (names.empty() ? "" : ", ") + name;
        warnings.push_back("candidate library " + file + " loaded although others may write " + names);
    }

    LibraryRun run(file, limit, warnings);
    // Its constructors run inside dlopen, where no fault can be trapped: only the modes they leave are checked.
    const ProcessorModes before = ReadProcessorModes();
    ProcessState state;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    run.CheckModes(before, "when loaded");
    // A library whose thread runs on stays mapped: unloading it would pull the code from under that thread.
    if (std::string left = run.CheckState(state, "when loaded"); !left.empty()) return left;
    if (handle == nullptr) {
        std::string why = dlerror();
        if (why.starts_with(path + ": ")) why.erase(0, path.size() + 2);
        return "not a shared library that can be loaded (" + why + ")";
    }
    std::vector<Candidate> candidates;
    const std::string reason = ReadCandidates(handle, run, candidates);
    if (!reason.empty()) {
        const ProcessorModes loaded = ReadProcessorModes();
        dlclose(handle);
        run.CheckModes(loaded, "when unloaded");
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

std::vector<std::string> LibraryMessages::All() const {
    std::vector<std::string> all = refused;
    all.insert(all.end(), warnings.begin(), warnings.end());
    return all;
}

namespace {

// Loads the library in a worker process first: one whose start-up or entry points end
// their process is refused with how, before any of its code runs in the program.
std::string LoadInWorker(const std::string& file, std::chrono::milliseconds limit) {
    try {
        RunInWorker(
            [&](WorkerLink&) {
                std::vector<std::string> warnings;
                LoadCandidateLibrary(file, limit, warnings);
            },
            {}, AnswerLimit(limit));
        return "";
    } catch (const std::exception& error) {
        // "Move ended its process ..." said of a library.
        std::string how = error.what();
        if (how.starts_with("Move's process")) how.replace(0, 14, "its worker process");
        else if (how.starts_with("Move ") && how.find(" its process") != std::string::npos)
            how.replace(0, 4, "its code").replace(how.find(" its process"), 12, " its worker process");
        return how;
    }
}

}  // namespace

LibraryMessages LoadCandidateLibraries(const std::vector<std::string>& files, std::chrono::milliseconds limit) {
    LibraryMessages messages;
    for (const std::string& file : files) {
        std::string reason = LoadInWorker(file, limit);
        if (reason.empty()) reason = LoadCandidateLibrary(file, limit, messages.warnings);
        if (!reason.empty()) messages.refused.push_back("candidate library " + file + " not loaded: " + reason);
    }
    return messages;
}

}  // namespace ostrel
