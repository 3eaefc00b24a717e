#include "app/run_log.h"

#include "platform/locale_text.h"
#include "platform/text_file.h"

namespace ostrel {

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
    logLines = FileExists(fileName) ? LoadLines(fileName) : std::vector<std::string>{};
    for (std::string& line : LogHeaderLines(runKind, environment, clock)) logLines.push_back(std::move(line));
    for (int i = 0; i < view.ReportLineCount(); ++i) logLines.push_back(view.ReportLine(i));
    logLines.emplace_back();
    SaveLines(fileName, logLines);
}

}  // namespace ostrel
