// SPDX-License-Identifier: Apache-2.0
#include "workload/mix.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/data_folder.h"
#include "workload/mix_catalog.h"

namespace ostrel::workload {
namespace {

namespace fs = std::filesystem;

// Checks how mix files in CSV form become size mixes: what a good file yields, which message and
// line a bad one gives, and what the shipped data folder holds. The fixture gives a test a
// temporary folder, and its tests put text there through Write and pass the returned path to a
// reader. Readers return success and append problems to a diagnostics vector, so the tests look at
// both. The shipped-mix tests read the real data folder, or a copy of it with one file spoilt.
class MixFiles : public testing::Test {
  protected:
    // The process id keeps test processes running side by side out of each other's files. Within
    // one process the tests follow one another, and TearDown empties the place before the next
    // SetUp.
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("ostrel_mix_" + std::to_string(getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    // Binary mode keeps "\r\n" and "\n" exactly as the test spells them. The unnamed stream is
    // destroyed at the end of its statement, so the text is flushed and the file closed before a
    // reader gets the path.
    std::string Write(const std::string& name, const std::string& text) {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    fs::path folder_;
};

TEST_F(MixFiles, AUserMixIsNamedAfterItsFileOrderedAndNormalised) {
    // The rows are out of order and the line endings mixed on purpose. Weights 3 and 1 sum to 4,
    // giving 0.75 and 0.25, and the mean is 0 x 0.25 + 16 x 0.75 = 12.
    const std::string path = Write("MyMix.csv", "size,probability\r\n16,3\n0,1\n8,0\n");
    SizeMix mix;
    std::vector<Diagnostic> diagnostics;
    ASSERT_TRUE(ReadMixFile(path, mix, diagnostics));
    EXPECT_TRUE(diagnostics.empty());
    EXPECT_EQ(mix.name, "MyMix");
    ASSERT_EQ(mix.sizes.size(), 2u);  // a weight of 0 is no size to draw
    EXPECT_EQ(mix.sizes[0].value, 0);
    EXPECT_DOUBLE_EQ(mix.sizes[0].probability, 0.25);
    EXPECT_EQ(mix.sizes[1].value, 16);
    EXPECT_DOUBLE_EQ(mix.sizes[1].probability, 0.75);
    EXPECT_EQ(mix.LargestSize(), 16);
    EXPECT_DOUBLE_EQ(mix.MeanSize(), 12);
    EXPECT_TRUE(mix.sourceAlignment.empty());
    EXPECT_EQ(mix.overlapProbability, 0);
}

TEST_F(MixFiles, ABadFileNamesItsLineAndProblem) {
    const struct {
        const char* text;
        size_t line;
        const char* problem;
    } cases[] = {
        {"", 0, "empty file"},
        {"count,weight\n1,1\n", 1, "the header names no 'size' and 'probability' columns"},
        {"size,probability\n1,0.5\n2\n", 3, "1 field where the header has 2"},
        {"size,probability\n1,x\n", 2, "a field that is no number"},
        {"size,probability\n-1,1\n", 2, "the size is no whole number from 0 to 2147483647"},
        {"size,probability\n2147483648,1\n", 2, "the size is no whole number from 0 to 2147483647"},
        {"size,probability\n1.5,1\n", 2, "the size is no whole number from 0 to 2147483647"},
        {"size,probability\n1,-0.1\n", 2, "a negative probability"},
        {"size,probability\n1,inf\n", 2, "a field that is no number"},
        {"size,probability\n1,0.5\n\n", 3, "empty line"},
        {"size,probability\n4,1\n7,1\n4,2\n", 4, "the size 4 is listed twice"},
        {"size,probability\n4,0\n", 0, "no probability above 0"},
        // Checked as read, before any buffer is allocated.
        {"size,probability\n8,1\n1073741824,1\n", 3,
         "the size 1073741824 needs a working set of 4294967552 bytes, more than 2147483648"},
        {"size,probability\n536870849,1\n", 2,
         "the size 536870849 needs a working set of 2147483652 bytes, more than 2147483648"},
    };
    for (const auto& c : cases) {
        const std::string path = Write("Bad.csv", c.text);
        SizeMix mix;
        std::vector<Diagnostic> diagnostics;
        EXPECT_FALSE(ReadMixFile(path, mix, diagnostics)) << c.text;
        // Reading stops at the first problem, hence exactly one entry. It has to be an ASSERT, as
        // the next lines index the vector.
        ASSERT_EQ(diagnostics.size(), 1u) << c.text;
        EXPECT_EQ(diagnostics[0].file, path);
        EXPECT_EQ(diagnostics[0].line, c.line) << c.text;
        EXPECT_EQ(diagnostics[0].message, c.problem) << c.text;
    }
    SizeMix mix;
    std::vector<Diagnostic> diagnostics;
    EXPECT_FALSE(ReadMixFile((folder_ / "missing.csv").string(), mix, diagnostics));
    EXPECT_EQ(diagnostics.size(), 1u);
}

// A file is read whole or not at all, and only a regular file: a FIFO would block.
TEST_F(MixFiles, ALongFileOrAFifoIsRefusedUnread) {
    std::string text = "size,probability\n";
    // With the header this makes 1,000,001 lines, one above the limit.
    for (int i = 0; i < 1'000'000; ++i) text += std::to_string(i) + ",1\n";
    const std::string fifo = (folder_ / "fifo.csv").string();
    // Nobody opens the writing end, so a reader that simply opened the FIFO would hang the test
    // instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const auto& [path, problem] :
         {std::pair<std::string, std::string>{Write("Long.csv", text), "more than 1000000 lines; not read"},
          {fifo, "is not a regular file"}}) {
        SizeMix mix;
        std::vector<Diagnostic> diagnostics;
        EXPECT_FALSE(ReadMixFile(path, mix, diagnostics));
        ASSERT_EQ(diagnostics.size(), 1u);
        EXPECT_EQ(diagnostics[0].line, 0u);
        EXPECT_EQ(diagnostics[0].message, problem);
    }
    // One row fewer is the longest file read.
    SizeMix mix;
    std::vector<Diagnostic> diagnostics;
    // The last row, "999999,1" and its newline, is 9 characters. Cutting it leaves 999,999 rows
    // and the header, exactly 1,000,000 lines.
    EXPECT_TRUE(ReadMixFile(Write("Longest.csv", text.substr(0, text.size() - 9)), mix, diagnostics));
    EXPECT_EQ(mix.sizes.size(), 999'999u);
}

TEST_F(MixFiles, AlignmentsArePowersOfTwoUpTo64) {
    std::vector<Weighted> table;
    std::vector<Diagnostic> diagnostics;
    // The extra "count" column does no harm, since columns are found by their names in the header.
    EXPECT_TRUE(ReadDistribution(Write("a.csv", "alignment,count,probability\n1,1,0.5\n64,1,0.5\n"),
                                 "alignment", table, diagnostics));
    EXPECT_FALSE(ReadDistribution(Write("b.csv", "alignment,probability\n3,1\n"), "alignment",
                                  table, diagnostics));
    EXPECT_FALSE(ReadDistribution(Write("c.csv", "alignment,probability\n128,1\n"), "alignment",
                                  table, diagnostics));
    // All three reads share one vector, so a total of 2 also shows that the good file added
    // nothing.
    ASSERT_EQ(diagnostics.size(), 2u);
    EXPECT_EQ(diagnostics[1].message, "the alignment is no power of two from 1 to 64");
}

TEST(ShippedMixes, AllReadCleanlyWithTheirOverlapAndAlignment) {
    std::vector<Diagnostic> diagnostics;
    const std::vector<SizeMix> mixes = ReadShippedMixes(DataFolder(), diagnostics);
    for (const Diagnostic& diagnostic : diagnostics) ADD_FAILURE() << diagnostic.file << ": " << diagnostic.message;
    EXPECT_EQ(mixes.size(), 19u + 20u + 1u);
    // The result points into mixes, which must outlive it unchanged. The cast gives both returns
    // the same type, without which the lambda's return type could not be deduced.
    const auto find = [&](const std::string& name) {
        for (const SizeMix& mix : mixes)
            if (mix.name == name) return &mix;
        return static_cast<const SizeMix*>(nullptr);
    };
    for (const std::string& name : DefaultMixNames()) EXPECT_NE(find(name), nullptr) << name;
    const SizeMix* fleet = find("Memmove_Fleet");
    ASSERT_NE(fleet, nullptr);
    EXPECT_DOUBLE_EQ(fleet->overlapProbability, 0.00834895);
    ASSERT_EQ(fleet->sourceAlignment.size(), 7u);
    EXPECT_EQ(fleet->sourceAlignment.back().value, 64);
    EXPECT_EQ(fleet->LargestSize(), 258090);
    const SizeMix* uniform = find("Uniform384To4096");
    ASSERT_NE(uniform, nullptr);
    // Both ends count: 4096 - 384 + 1 = 3713 sizes, each with the same share.
    EXPECT_EQ(uniform->sizes.size(), 4096u - 384u + 1u);
    EXPECT_DOUBLE_EQ(uniform->sizes.front().probability, 1.0 / 3713);
    const SizeMix* spec2017 = find("SPEC2017");
    ASSERT_NE(spec2017, nullptr);
    EXPECT_FALSE(spec2017->sourceAlignment.empty());
    EXPECT_FALSE(spec2017->destAlignment.empty());
}

TEST_F(MixFiles, ABadShippedFileLeavesOnlyItsMixOut) {
    // The spoilt file is made in a copy, so the shipped data stays as it is for other tests.
    fs::copy(DataFolder() + "/distributions", folder_ / "distributions", fs::copy_options::recursive);
    std::ofstream(folder_ / "distributions/llvm/MemmoveGoogleB.csv") << "size,probability\n1,oops\n";
    std::vector<Diagnostic> diagnostics;
    const std::vector<SizeMix> mixes = ReadShippedMixes(folder_.string(), diagnostics);
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0].line, 2u);
    // One fewer than the 40 shipped mixes: a bad file costs its own mix and the rest are still
    // returned.
    EXPECT_EQ(mixes.size(), 39u);
    for (const SizeMix& mix : mixes) EXPECT_NE(mix.name, "MemmoveGoogleB");
}

TEST(MixNames, UsableOnesAreShortPlainAndNotTheScore) {
    EXPECT_TRUE(UsableMixName("Memmove_Fleet"));
    EXPECT_TRUE(UsableMixName("my-mix.v2"));
    EXPECT_FALSE(UsableMixName(""));
    // Result names put "Score" where a mix name would stand and separate their parts with "/", so
    // a mix using either could not be told apart.
    EXPECT_FALSE(UsableMixName("Score"));
    EXPECT_FALSE(UsableMixName("a/b"));
    EXPECT_FALSE(UsableMixName("=cmd"));
    EXPECT_FALSE(UsableMixName(std::string(64, 'a')));
}

}  // namespace
}  // namespace ostrel::workload
