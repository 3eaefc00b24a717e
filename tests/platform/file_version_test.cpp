// SPDX-License-Identifier: Apache-2.0
#include "platform/file_version.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/program_version.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// Reads version numbers out of executables and compares them with the constants the program was
// built with. The test binary is its own sample: it is read directly, after stripping, cut short
// and with the owner's name altered. Files that lack a usable note must give a zero FileVersion
// instead of an error. The fixture keeps the altered copies in a temporary folder that it removes
// after each test.
const FileVersion kBuiltVersion = {kProgramVersionMajor, kProgramVersionMinor,
                                   kProgramVersionRelease, kProgramVersionBuild};

class FileVersionTest : public testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder = fs::temp_directory_path() / ("ostrel_version_" + std::to_string(getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    std::string Path(const std::string& name) const { return (folder / name).string(); }
    static std::string OwnBytes() {
        std::ifstream in(kOwnExecutable, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    fs::path folder;
};

TEST_F(FileVersionTest, OwnExecutableCarriesTheProjectVersion) {
    EXPECT_EQ(ReadFileVersion(kOwnExecutable), kBuiltVersion);
    // Zeros are also the answer for a file without a version, so a built version of zeros would
    // let the comparison above pass for nothing.
    EXPECT_NE(kBuiltVersion, FileVersion{});
}

TEST_F(FileVersionTest, StrippingKeepsTheVersion) {
    const std::string stripped = Path("stripped");
    // Not /proc/self/exe: in the shell that names the shell.
    const std::string command = std::string(OSTREL_OBJCOPY) + " --strip-all " +
                                fs::read_symlink(kOwnExecutable).string() + " " + stripped;
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadFileVersion(stripped), kBuiltVersion);
}

TEST_F(FileVersionTest, FilesWithoutTheNoteGiveZeros) {
    Write(Path("text"), "PRETTY_NAME=nothing\n");
    Write(Path("empty"), "");
    // 64 bytes hold just the ELF header of a 64-bit file, so the tables it refers to lie beyond
    // the end.
    Write(Path("header_only"), OwnBytes().substr(0, 64));
    for (const std::string& file : {Path("missing"), Path("text"), Path("empty"),
                                    Path("header_only"), std::string("/bin/sh")})
        EXPECT_EQ(ReadFileVersion(file), FileVersion{}) << file;
}

// A version note of another owner is skipped, not misread.
TEST_F(FileVersionTest, OnlyTheOwnersNoteCounts) {
    std::string bytes = OwnBytes();
    // The explicit length of 7 takes in the closing NUL, which a plain C string would drop.
    const size_t owner = bytes.find(std::string("Ostrel\0", 7));
    ASSERT_NE(owner, std::string::npos);
    // Overwriting one letter keeps the length, so nothing else in the file moves.
    bytes[owner] = 'X';
    Write(Path("other_owner"), bytes);
    EXPECT_EQ(ReadFileVersion(Path("other_owner")), FileVersion{});
}

}  // namespace
}  // namespace ostrel
