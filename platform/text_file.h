// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whole-file text line lists, as the logs and the saved report use them.
#include <string>
#include <vector>

namespace ostrel {

bool FileExists(const std::string& path);

// The file a chain of symbolic links ends at (the path itself when it is none); the
// target need not exist yet. What SaveText replaces.
std::string FinalTarget(const std::string& path);

// Lines without their ends (CR LF or LF); bytes otherwise unchanged. A final
// line end does not start another line. Raises "Cannot open file ..." on failure.
std::vector<std::string> LoadLines(const std::string& path);

// Writes every line with CR LF. The text goes to a temporary file beside path,
// which then replaces path, so a failed write leaves the old file as it was.
// A symbolic link is followed and its target replaced; a file that is neither a
// regular file nor a folder (a device, a FIFO) is written in place.
// Raises "Cannot create file ..." naming path on failure.
void SaveLines(const std::string& path, const std::vector<std::string>& lines);

// Writes text as it is, replacing path in the same way as SaveLines.
void SaveText(const std::string& path, const std::string& text);

// Deletes path if it exists; the outcome is not reported.
void DeleteFileQuietly(const std::string& path);

}  // namespace ostrel
