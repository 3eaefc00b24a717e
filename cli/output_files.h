// SPDX-License-Identifier: Apache-2.0
#pragma once
// The outputs of the commands, planned before any work: every file a command writes
// (its log, --json, --csv, --plot and the files derived from them) is checked against
// every other, every log of this machine's class in the folder and every input, each
// name followed through its symbolic links. "-" is standard output for text data.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "cli/command_line.h"

namespace ostrel {

// The lines with CR LF, as the program's text files end them; each line is let go
// once copied, so that the lines and the text are not both held whole.
std::string CrLfText(std::vector<std::string> lines);
// text with each LF made CR LF.
std::string WithCrLf(const std::string& text);

// Writes text to path, or to out when path is "-". False after telling err why not.
bool WriteOutput(const std::string& path, const std::string& text, std::ostream& out,
                 std::ostream& err);

// Two names of one file: the same device and inode, or, when the files do not exist
// yet, the same path once every link and folder on the way is resolved. "-" is only "-".
bool SameFile(const std::string& first, const std::string& second);

struct NamedFile {
    std::string what;  // the option ("--json"), or what the file is ("an input")
    std::string path;
};

// The usage error for the first output that is another output or one of others;
// nothing when every output is a file of its own. The text is not escaped yet.
std::optional<std::string> OutputClash(const std::vector<NamedFile>& outputs,
                                       const std::vector<NamedFile>& others);

// The data outputs the line names: --json, --csv, --html and --plot.
std::vector<NamedFile> DataOutputs(const CommandLine& line);

// What no output may replace: the logs of every kind and the saved report's name,
// the mix files, the candidate libraries and the files --compare or --rank reads.
std::vector<NamedFile> KeptFiles(const CommandLine& line, const AppState& state);

// Raises UsageError for the first clash of the outputs with each other or the kept files.
void CheckOutputs(const std::vector<NamedFile>& outputs, const std::vector<NamedFile>& kept);

}  // namespace ostrel
