// SPDX-License-Identifier: Apache-2.0
#include "app/run_log.h"

#include "platform/file_lock.h"
#include "platform/locale_text.h"
#include "platform/text_file.h"

namespace ostrel {

// Builds dated text blocks and appends them to a log that several processes may share.
// LogHeaderLines reads the clock twice and runs the deferred processor description, so it can be
// slow and can throw. AppendLogBlock finishes the whole block first, then takes the lock, reads
// the file afresh and writes it back with the block at the end.
std::vector<std::string> LogHeaderLines(const std::string& runKind, const LogEnvironment& environment,
                                        const std::function<std::time_t()>& clock) {
    const std::string date = ShortDateText(clock());
    const std::string time = LongTimeText(clock());
    return {
        "[" + date + " " + time + "] Running \"" + environment.programFileName + "\" " + runKind +
            " version " + environment.programVersion + " with compiler settings: \"" +
            environment.buildSettings + "\".",
        "OS: \"" + environment.osVersion + "\". CPU :\"" + environment.cpuDescription() + " / " +
            environment.cpuFeatures + "\".",
    };
}

std::string LogDateTimeText(std::time_t when) {
    return ShortDateText(when) + " " + LongTimeText(when);
}

void AppendLogBlock(const std::string& fileName, const std::string& runKind,
                    const LogEnvironment& environment, const MainView& view,
                    std::vector<std::string>& logLines, const std::function<std::time_t()>& clock) {
    // Everything slow (the processor description) is done before the lock is taken,
    // so that other processes appending to the same log wait as little as possible.
    std::vector<std::string> block = LogHeaderLines(runKind, environment, clock);
    for (int i = 0; i < view.ReportLineCount(); ++i) block.push_back(view.ReportLine(i));
    block.emplace_back();
    // The lock needs a name: it lasts to the end of the function and so covers both the load and
    // the save.
    const FileLock lock(LockFileName(fileName));
    // Whatever logLines held before is dropped, because another process may have appended since it
    // was filled.
    logLines = FileExists(fileName) ? LoadLines(fileName) : std::vector<std::string>{};
    logLines.insert(logLines.end(), block.begin(), block.end());
    SaveLines(fileName, logLines);
}

}  // namespace ostrel
