// SPDX-License-Identifier: Apache-2.0
#pragma once
// The dated blocks that Validate all and Bench All append to their log files.
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "app/main_view.h"

namespace ostrel {

// A text given as it is, or one computed only when it is asked for.
class DeferredText {
  public:
    DeferredText() = default;
    DeferredText(std::string text) : compute_([text = std::move(text)] { return text; }) {}
    DeferredText(const char* text) : DeferredText(std::string(text)) {}
    explicit DeferredText(std::function<std::string()> compute) : compute_(std::move(compute)) {}

    // Raises what the computation raises.
    std::string operator()() const { return compute_ ? compute_() : std::string(); }

  private:
    std::function<std::string()> compute_;
};

// What the header of a block says about the program and the machine.
struct LogEnvironment {
    std::string programFileName;  // without directory
    std::string programVersion;   // ProgramVersionText
    std::string buildSettings;    // BuildSettingsText
    std::string osVersion;        // OsVersionText
    DeferredText cpuDescription;  // CpuDescriptionText: 0.75 s, so asked for at the first header
    std::string cpuFeatures;      // CpuFeatureText
};

// The two header lines of a block; runKind is "validation" or "benchmark".
// Date and time are separate clock readings, date first.
std::vector<std::string> LogHeaderLines(const std::string& runKind, const LogEnvironment& environment,
                                        const std::function<std::time_t()>& clock);

// The date and time of one instant as a block's header writes them, "12/24/26 08:05:28".
std::string LogDateTimeText(std::time_t when);

// logLines := the lines of fileName (none when it does not exist), the header,
// every report line of view and one empty line; then fileName is replaced by
// logLines. A failed write leaves the old file as it was and raises. The read and
// the replacement happen under the lock of fileName's lock file, so that processes
// appending at the same time lose no block.
void AppendLogBlock(const std::string& fileName, const std::string& runKind,
                    const LogEnvironment& environment, const MainView& view,
                    std::vector<std::string>& logLines,
                    const std::function<std::time_t()>& clock = [] { return std::time(nullptr); });

}  // namespace ostrel
