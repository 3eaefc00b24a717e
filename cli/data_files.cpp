#include "cli/data_files.h"

#include <exception>

#include "report/csv_writer.h"
#include "report/json_writer.h"

namespace ostrel {

bool WriteDataFiles(const report::RunData& data, const HeadlessOptions& options,
                    std::ostream& err) {
    bool written = true;
    auto write = [&](const std::string& path,
                     void (*writer)(const report::RunData&, const std::string&)) {
        if (path.empty()) return;
        try {
            writer(data, path);
        } catch (const std::exception& error) {
            err << "ostrel: " << error.what() << "\n";
            written = false;
        }
    };
    write(options.jsonPath, report::WriteJson);
    write(options.csvPath, report::WriteCsv);
    return written;
}

}  // namespace ostrel
