// SPDX-License-Identifier: Apache-2.0
// The option table held against itself, the helps and the manual page.
#include "cli/option_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

namespace ostrel {
namespace {

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// "--plot-size" as the manual page writes it.
std::string Roff(std::string_view text) {
    std::string escaped;
    for (const char c : text) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    return escaped;
}

TEST(OptionTable, EveryRowIsWhole) {
    std::set<std::string_view> names;
    for (const OptionSpec& option : Options()) {
        SCOPED_TRACE(option.name);
        EXPECT_TRUE(names.insert(option.name).second);
        EXPECT_TRUE(option.name.starts_with("--"));
        EXPECT_EQ(option.arity == Arity::Flag, option.valueName.empty());
        EXPECT_EQ(option.arity == Arity::Flag, option.kind == ValueKind::None);
        EXPECT_NE(option.takenBy, 0u);
        if (option.names) {
            EXPECT_NE(option.takenBy & Bit(*option.names), 0u);
        }
        if (option.kind == ValueKind::Number || option.kind == ValueKind::Numbers ||
            option.kind == ValueKind::Percent) {
            EXPECT_LE(option.minimum, option.maximum);
        }
        EXPECT_EQ(FindOption(option.name), &option);
    }
    EXPECT_EQ(FindOption("-h"), FindOption("--help"));
    EXPECT_EQ(FindOption("--nothing"), nullptr);
}

// Each option in the help of a command that takes it, its value named as in the table.
TEST(OptionTable, TheHelpsListEveryOption) {
    const std::string program = ProgramHelp(), compare = CompareHelp();
    for (const OptionSpec& option : Options()) {
        SCOPED_TRACE(option.name);
        // The value named where a command of that help takes one ("--sizes" of --compare is a flag).
        const auto shownIn = [&](bool withValue) {
            std::string text = "\n  " + std::string(option.name);
            if (withValue && !option.valueName.empty()) text += " " + std::string(option.valueName);
            return text;
        };
        const std::string shown = shownIn((option.takenBy & ~option.flagFor) != 0);
        const std::string shownForCompare = shownIn(TakesValue(option, Command::Compare));
        EXPECT_EQ(program.find(shown) != std::string::npos, !option.help.empty());
        EXPECT_EQ(compare.find(shownForCompare) != std::string::npos, !option.compareHelp.empty());
        EXPECT_EQ(option.flagFor & ~option.takenBy, 0u);
        if (option.flagFor != 0) EXPECT_NE(option.arity, Arity::Flag);
        if ((option.takenBy & ~Bit(Command::Compare)) != 0 && !option.names) {
            EXPECT_FALSE(option.help.empty());
        }
        if ((option.takenBy & Bit(Command::Compare)) != 0 && !option.names) {
            EXPECT_FALSE(option.compareHelp.empty());
        }
        // A help follows on a line of its own or after the blanks of its column.
        for (const auto& [help, name] : {std::pair{program, shown}, std::pair{compare, shownForCompare}}) {
            const size_t at = help.find(name);
            if (at == std::string::npos) continue;
            const std::string after = help.substr(at + name.size(), 2);
            EXPECT_TRUE(after[0] == '\n' || after[0] == ' ') << help;
        }
    }
    EXPECT_TRUE(compare.starts_with("Usage: ostrel --compare FILE..."));
    EXPECT_NE(program.find("\n  -C "), std::string::npos);
}

TEST(OptionTable, WhoTakesAnOption) {
    EXPECT_EQ(TakersText(*FindOption("--jobs")), "'--validate' and the window");
    EXPECT_EQ(TakersText(*FindOption("--plot")), "'--scaling', '--placement' and '--compare'");
    EXPECT_EQ(CommandName(Command::ListMixes), "--list-mixes");
    EXPECT_EQ(CommandName(Command::Window), "the window");
}

// The manual page documents every option of the table, and none the table lacks.
TEST(OptionTable, TheManualPageDocumentsEveryOption) {
    const std::string page = Read(std::string(OSTREL_SOURCE_DIR) + "/packaging/ostrel.1.in");
    ASSERT_FALSE(page.empty());
    const size_t options = page.find("\n.SH OPTIONS"), end = page.find("\n.SH ", options + 1);
    ASSERT_NE(options, std::string::npos);
    const std::string section = page.substr(options, end - options);
    std::set<std::string> documented;
    const std::regex item(R"(\n\.TP\n\.B[IR]? ((\\-)+[a-z\\-]*))");
    for (auto match = std::sregex_iterator(section.begin(), section.end(), item); match != std::sregex_iterator();
         ++match)
        documented.insert(std::regex_replace((*match)[1].str(), std::regex(R"(\\-)"), "-"));
    std::set<std::string> table;
    for (const OptionSpec& option : Options()) table.emplace(option.name);
    EXPECT_EQ(documented, table);
    // The synopsis shows every option too.
    const std::string synopsis = page.substr(0, page.find("\n.SH DESCRIPTION"));
    for (const OptionSpec& option : Options())
        EXPECT_NE(synopsis.find(Roff(option.name)), std::string::npos) << option.name;
    // Every headless command is named as one.
    const size_t headless = page.find("The headless commands");
    const std::string list = page.substr(headless, page.find("run without", headless) - headless);
    for (const char* command : {"--validate", "--bench", "--workloads", "--scaling", "--placement", "--compare"})
        EXPECT_NE(list.find(Roff(command)), std::string::npos) << command;
}

}  // namespace
}  // namespace ostrel
