// SPDX-License-Identifier: Apache-2.0
#pragma once
// The data outputs of the commands: "-" for standard output, and the check that no
// output overwrites an input, the log or another output.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ostrel {

// The lines with CR LF, as the program's text files end them; each line is let go
// once copied, so that the lines and the text are not both held whole.
std::string CrLfText(std::vector<std::string> lines);
// text with each LF made CR LF.
std::string WithCrLf(const std::string& text);

// Writes text to path, or to out when path is "-". False after telling err why not.
bool WriteOutput(const std::string& path, const std::string& text, std::ostream& out,
                 std::ostream& err);

// Two names of one file: the same device and inode, or, when one of them does not
// exist yet, the same path once resolved. "-" is only "-".
bool SameFile(const std::string& first, const std::string& second);

struct NamedFile {
    std::string what;  // the option ("--json"), or what the file is ("an input")
    std::string path;
};

// The usage error for the first output that is another output or one of others;
// nothing when every output is a file of its own. The text is not escaped yet.
std::optional<std::string> OutputClash(const std::vector<NamedFile>& outputs,
                                       const std::vector<NamedFile>& others);

}  // namespace ostrel
