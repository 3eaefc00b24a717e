// SPDX-License-Identifier: Apache-2.0
#include "cli/output_files.h"

#include <sys/stat.h>

#include <exception>
#include <filesystem>

#include "app/candidate_library.h"
#include "platform/escaped_text.h"
#include "platform/text_file.h"

namespace ostrel {

namespace {

// Gathers the files a command will write, refuses names that clash, and writes the texts.
// DataOutputs and KeptFiles collect names from the command line and the program's state;
// CheckOutputs gives both lists to OutputClash, which compares them through SameFile. The check
// has to come before the first WriteOutput, since that does not look for clashes itself.
constexpr std::string_view kStandardOutput = "-";

std::filesystem::path Resolved(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // Resolves the part of the path that exists and keeps the rest, so files not yet written can
    // be compared. If that fails, "." and ".." are folded by text alone.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : resolved;
}

}  // namespace

std::string CrLfText(std::vector<std::string> lines) {
    size_t size = 0;
    for (const std::string& line : lines) size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (std::string& line : lines) {
        text += line;
        text += "\r\n";
        // Swapping with an empty string frees the buffer, which clear() need not do. It saves
        // memory only if the caller moved its lines in.
        std::string().swap(line);
    }
    return text;
}

std::string WithCrLf(const std::string& text) {
    std::string result;
    result.reserve(text.size() + text.size() / 32);
    for (const char c : text) {
        // An LF that already follows a CR gets another, so the text must come with bare LFs.
        if (c == '\n') result += '\r';
        result += c;
    }
    return result;
}

bool WriteOutput(const std::string& path, const std::string& text, std::ostream& out,
                 std::ostream& err) {
    if (path == kStandardOutput) {
        out << text;
        return static_cast<bool>(out);  // a lost write is told when the command ends
    }
    try {
        SaveText(path, text);
        return true;
    } catch (const std::exception& error) {
        err << "ostrel: " << EscapedText(error.what()) << "\n";
        return false;
    }
}

bool SameFile(const std::string& firstName, const std::string& secondName) {
    // Decided before the file system is asked: "-" and "./-" differ, as the second is a real file
    // name.
    if (firstName == kStandardOutput || secondName == kStandardOutput) return firstName == secondName;
    // A dangling link names the file it will create.
    const std::string first = FinalTarget(firstName), second = FinalTarget(secondName);
    struct stat a {
    }, b{};
    const bool firstExists = stat(first.c_str(), &a) == 0;
    const bool secondExists = stat(second.c_str(), &b) == 0;
    // This also catches hard links, whose paths differ.
    if (firstExists && secondExists) return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    if (firstExists != secondExists) return false;
    return Resolved(first) == Resolved(second);
}

std::optional<std::string> OutputClash(const std::vector<NamedFile>& outputs,
                                       const std::vector<NamedFile>& others) {
    for (size_t i = 0; i < outputs.size(); ++i) {
        // Stopping below i tests each pair once and no output against itself: three outputs make 3
        // tests.
        for (size_t j = 0; j < i; ++j)
            if (SameFile(outputs[j].path, outputs[i].path))
                return "'" + outputs[j].what + "' and '" + outputs[i].what + "' name the same file";
        for (const NamedFile& other : others)
            if (SameFile(outputs[i].path, other.path))
                return "'" + outputs[i].path + "' is " + other.what + "; it is not overwritten";
    }
    return std::nullopt;
}

std::vector<NamedFile> DataOutputs(const CommandLine& line) {
    std::vector<NamedFile> outputs;
    for (const char* option : {"--json", "--csv", "--html", "--plot"})
        if (const auto path = line.Value(option)) outputs.push_back({option, *path});
    return outputs;
}

std::vector<NamedFile> KeptFiles(const CommandLine& line, const AppState& state) {
    // The first texts complete the sentence of OutputClash: "'a.csv' is an input; it is not
    // overwritten".
    std::vector<NamedFile> kept = {{"the validation log", state.ValidationFileName},
                                   {"the benchmark log", state.BenchmarkFileName},
                                   {"the workload log", state.WorkloadsFileName},
                                   {"the saved report's name", state.ResultsFileName}};
    for (const std::string& file : line.Items("--mix-file")) kept.push_back({"a mix file", file});
    std::vector<CandidatesOption> libraries;
    for (const auto& given : line.Occurrences("--candidates")) libraries.push_back({given.value, given.joined});
    for (const std::string& file : CandidateLibraryFiles(libraries, nullptr))
        kept.push_back({"a candidate library", file});
    if (const auto composed = line.Value("--compose")) kept.push_back({"the composed move's table", *composed});
    // Only for these commands are the bare arguments files; for --bench, say, they are candidate
    // names.
    if (line.command == Command::Compare || line.command == Command::Rank || line.command == Command::Winners)
        for (const std::string& file : line.arguments) kept.push_back({"an input", file});
    return kept;
}

void CheckOutputs(const std::vector<NamedFile>& outputs, const std::vector<NamedFile>& kept) {
    if (const auto clash = OutputClash(outputs, kept)) throw UsageError{*clash};
}

}  // namespace ostrel
