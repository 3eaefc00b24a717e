// SPDX-License-Identifier: Apache-2.0
#pragma once
// Locales made for one test process from the system's locale sources (Debian
// package locales), so that tests do not depend on which locales a machine has
// generated. LOCPATH points the C library at them.
#include <stdlib.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace ostrel::test {

// Compiles the locale name (e.g. "de_DE.UTF-8") from the locale source (e.g.
// "de_DE"), with another decimal point when one is given. Returns false when
// localedef fails.
inline bool GenerateLocale(const std::string& name, const std::string& source,
                           char32_t decimalPoint = 0) {
    namespace fs = std::filesystem;
    static const struct Folder {
        fs::path path = fs::temp_directory_path() / ("ostrel_locales_" + std::to_string(getpid()));
        ~Folder() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } folderOfThisProcess;
    const fs::path& folder = folderOfThisProcess.path;
    fs::create_directories(folder);
    std::string input = source;
    if (decimalPoint != 0) {
        input = (folder / (name + ".source")).string();
        std::ofstream definition(input);
        for (const char* category :
             {"LC_IDENTIFICATION", "LC_CTYPE", "LC_COLLATE", "LC_MONETARY", "LC_TIME",
              "LC_MESSAGES", "LC_PAPER", "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT"})
            definition << category << "\ncopy \"" << source << "\"\nEND " << category << "\n";
        char code[16];
        std::snprintf(code, sizeof code, "<U%04X>", static_cast<unsigned>(decimalPoint));
        definition << "LC_NUMERIC\ndecimal_point \"" << code
                   << "\"\nthousands_sep \"\"\ngrouping -1\nEND LC_NUMERIC\n";
    }
    const std::string command =
        "localedef -i '" + input + "' -f UTF-8 '" + (folder / name).string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return false;
    setenv("LOCPATH", folder.c_str(), 1);
    return true;
}

// The process's locale set to name while it lives, then back to "C".
class ProcessLocale {
  public:
    explicit ProcessLocale(const char* name) { std::setlocale(LC_ALL, name); }
    ~ProcessLocale() { std::setlocale(LC_ALL, "C"); }
    ProcessLocale(const ProcessLocale&) = delete;
    ProcessLocale& operator=(const ProcessLocale&) = delete;
};

}  // namespace ostrel::test
