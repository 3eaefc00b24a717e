// SPDX-License-Identifier: Apache-2.0
// The shell completion held against the option table: every option, the switches, the
// levels and the shipped mixes are offered where they fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

#include "cli/option_table.h"

namespace ostrel {
namespace {

using Words = std::set<std::string>;

// Collects the command's standard output in blocks until fread returns 0. A pipe that cannot be
// opened gives empty text and the exit status is dropped, so callers notice a failed command only
// by what is missing from the text.
std::string Output(const std::string& command) {
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return text;
    char buffer[4096];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
    pclose(pipe);
    return text;
}

// What the completion offers for the words of a line, the last one being typed.
Words Offered(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) line += " '" + word + "'";
    const std::string program = std::filesystem::path(OSTREL_EXECUTABLE).parent_path().string();
    // The line becomes the shell's positional parameters, from which the completion variables are
    // filled. For {"--compare", "-"} the words are ostrel, --compare and -, COMP_CWORD is 2, and
    // _ostrel gets "-" as the current word and "--compare" as the one before it.
    const std::string script =
        "source /usr/share/bash-completion/bash_completion; source '" OSTREL_SOURCE_DIR
        "/packaging/ostrel.bash-completion'; set -- ostrel" + line +
        "; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); COMP_LINE=\"$*\"; COMP_POINT=${#COMP_LINE}; "
        "_ostrel ostrel \"${COMP_WORDS[-1]}\" \"${COMP_WORDS[-2]}\"; printf '%s\\n' \"${COMPREPLY[@]}\"";
    std::istringstream out(Output("PATH='" + program + "':$PATH bash -c '" + [&] {
        std::string quoted;
        // The script goes to bash -c inside single quotes, so each quote in it has to close the
        // string, add an escaped quote and open the string again.
        for (const char c : script) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted;
    }() + "' 2>/dev/null"));
    Words offered;
    // With nothing to offer, printf still prints one empty line; skipping it makes that case an
    // empty set.
    for (std::string word; std::getline(out, word);)
        if (!word.empty()) offered.insert(word);
    return offered;
}

bool Holds(const Words& words, const std::string& word) {
    return words.count(word) > 0;
}

TEST(Completion, OffersEveryOptionToTheCommandsThatTakeIt) {
    const Words program = Offered({"-"}), compare = Offered({"--compare", "-"});
    for (const OptionSpec& option : Options()) {
        const std::string name(option.name);
        // The mask takes away Compare's bit: an option only --compare takes is not demanded on a
        // bare line, while one that others take as well is checked on both lines.
        if ((option.takenBy & ~Bit(Command::Compare)) != 0) EXPECT_TRUE(Holds(program, name)) << name;
        if ((option.takenBy & Bit(Command::Compare)) != 0) EXPECT_TRUE(Holds(compare, name)) << name;
    }
    for (const char* batchSwitch : {"-C", "-B", "-V", "-h"}) EXPECT_TRUE(Holds(program, batchSwitch));
    EXPECT_TRUE(Holds(compare, "-h"));
    EXPECT_FALSE(Holds(compare, "-B"));
}

TEST(Completion, OffersTheLevelsAndTheMixes) {
    const auto levels = LevelNames();
    EXPECT_EQ(Offered({"--workloads", "--level", ""}), Words(levels.begin(), levels.end()));
    // The word is completed after its last comma, and the offer repeats the part before it, since
    // it replaces the whole word.
    EXPECT_EQ(Offered({"--scaling", "--level", "L1,D"}), Words{"L1,DRAM"});

    Words mixes;
    std::istringstream listed(Output(std::string(OSTREL_EXECUTABLE) + " --list-mixes"));
    for (std::string line; std::getline(listed, line);) mixes.insert(line.substr(0, line.find(' ')));
    // Without a name known to be listed, two empty sets would pass the comparison below.
    EXPECT_TRUE(Holds(mixes, "MemmoveGoogleA")) << listed.str();
    EXPECT_EQ(Offered({"--workloads", "--mix", ""}), mixes);
    EXPECT_EQ(Offered({"--workloads", "--mix", "MemmoveGoogleA,Memmove_F"}), Words{"MemmoveGoogleA,Memmove_Fleet"});
}

}  // namespace
}  // namespace ostrel
