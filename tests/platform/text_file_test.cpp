// SPDX-License-Identifier: Apache-2.0
#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// Checks that text files are saved and loaded byte for byte and that a failed save leaves the old
// file as it was. Each test gets a folder of its own, named after the process and the test. Bytes
// and Write go around the functions under test, so that SaveLines, SaveText and LoadLines are
// compared with raw file content and not with each other. Several tests also count the folder's
// entries, which shows up any temporary file left behind.
class TextFileTest : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("ostrel_text_" + std::to_string(getpid()) + "_" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier process with the same id may have left a folder of this name, and the tests
        // that count entries need an empty one.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        // A test that took the write permission away may have ended early at a failed ASSERT.
        // Without the permission the folder's entries could not be removed.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder);
    }
    std::string Path(const std::string& name) const { return (folder / name).string(); }
    static std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    fs::path folder;
};

TEST_F(TextFileTest, SavesCrLfLinesAndLoadsThemBack) {
    const std::string path = Path("log.txt");
    SaveLines(path, {"first", "", "tab\tthird", "\xE9t\xE9"});
    // Byte E9 alone is not valid UTF-8, so this also shows that text is written without
    // conversion. The empty line becomes a bare CR LF.
    EXPECT_EQ(Bytes(path), "first\r\n\r\ntab\tthird\r\n\xE9t\xE9\r\n");
    EXPECT_EQ(LoadLines(path), (std::vector<std::string>{"first", "", "tab\tthird", "\xE9t\xE9"}));
}

TEST_F(TextFileTest, LoadsLfLinesAndAFinalLineWithoutEnd) {
    const std::string path = Path("mixed.txt");
    // Four lines come back: LF and CR LF both end a line, the lone LF gives the empty one, and
    // "last" counts without any end.
    Write(path, "a\nb\r\n\nlast");
    EXPECT_EQ(LoadLines(path), (std::vector<std::string>{"a", "b", "", "last"}));
    Write(path, "");
    EXPECT_TRUE(LoadLines(path).empty());
}

TEST_F(TextFileTest, MissingFileIsReportedByName) {
    EXPECT_FALSE(FileExists(Path("none.txt")));
    try {
        LoadLines(Path("none.txt"));
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("none.txt"), std::string::npos) << e.what();
    }
}

TEST_F(TextFileTest, FailedWriteLeavesTheOldFileAndNamesIt) {
    const std::string path = Path("kept.txt");
    SaveLines(path, {"old block"});
    // Root writes into any folder: the write is tried by a child that gives up
    // root for an ordinary user owning the folder.
    constexpr uid_t kNobody = 65534;
    if (geteuid() == 0) {
        ASSERT_EQ(chown(folder.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
    }
    // The file itself stays writable. A save that opened it in place would succeed, and the child
    // would report 1.
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group ids go first, because a process that has given up root may no longer change
        // them. Setting the real, effective and saved ids leaves no way back to root, which is why
        // a child does this and not the test process.
        if (geteuid() == 0 && (setresgid(kNobody, kNobody, kNobody) != 0 ||
                               setresuid(kNobody, kNobody, kNobody) != 0))
            _exit(2);
        try {
            SaveLines(path, {"new"});
        } catch (const std::runtime_error& error) {
            const bool named = std::string(error.what()).find(path) != std::string::npos;
            // _exit ends the child at once. A normal return would run TearDown and the remaining
            // tests a second time in the copied process.
            _exit(named ? 0 : 3);
        }
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no error, 2: could not drop root, 3: file not named";
    EXPECT_EQ(Bytes(path), "old block\r\n");
}

TEST_F(TextFileTest, DiskFullHalfWayLeavesTheOldFile) {
    const std::string path = Path("full.txt");
    SaveLines(path, {"old block"});
    // A file size limit makes the write fail part-way, as a full disk would.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // The default action of SIGXFSZ ends the process. With the signal ignored, the write that
    // passes the limit returns an error instead.
    const auto previous = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again without privileges. The new text
    // needs 102 bytes with its CR LF, well over 16.
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_THROW(SaveLines(path, {std::string(100, 'x')}), std::runtime_error);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(Bytes(path), "old block\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(TextFileTest, FolderOfThatNameIsAnErrorAndNothingIsLeftBehind) {
    const std::string path = Path("taken");
    fs::create_directory(path);
    fs::path probe = fs::path(path) / "inside";
    std::ofstream(probe) << "x";
    try {
        SaveLines(path, {"line"});
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Cannot create file \"" + path + "\""), std::string::npos)
            << e.what();
    }
    EXPECT_TRUE(fs::is_directory(path));
    // The iterator does not descend, so "inside" is not counted and the one entry is the folder
    // "taken".
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(TextFileTest, ReplacingKeepsThePermissions) {
    const std::string path = Path("mode.txt");
    SaveLines(path, {"a"});
    chmod(path.c_str(), 0640);
    SaveLines(path, {"b"});
    struct stat info{};
    stat(path.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(TextFileTest, ALinkStaysALinkAndItsTargetIsReplaced) {
    const std::string target = Path("target.txt");
    Write(target, "old");
    // A relative target is resolved from the link's own folder, not from the working directory.
    // The second link is absolute and points to the first, so the save has to follow a chain of
    // two.
    fs::create_symlink("target.txt", Path("link.txt"));
    fs::create_symlink(Path("link.txt"), Path("link2.txt"));
    SaveText(Path("link2.txt"), "new");
    EXPECT_TRUE(fs::is_symlink(Path("link.txt")));
    EXPECT_TRUE(fs::is_symlink(Path("link2.txt")));
    EXPECT_EQ(Bytes(target), "new");
    // A dangling link gets its target created.
    fs::create_symlink("later.txt", Path("dangling.txt"));
    SaveText(Path("dangling.txt"), "made");
    EXPECT_TRUE(fs::is_symlink(Path("dangling.txt")));
    EXPECT_EQ(Bytes(Path("later.txt")), "made");
}

TEST_F(TextFileTest, AFifoIsWrittenInPlaceNotReplaced) {
    const std::string fifo = Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(fifo, Path("to_fifo"));
    std::string received;
    // Opening a FIFO for writing waits until a reader has it open, so the reader needs its own
    // thread. Its read ends when the writer closes the FIFO. A save that replaced the FIFO would
    // leave the reader waiting.
    std::thread reader([&] { received = Bytes(fifo); });
    SaveText(Path("to_fifo"), "through the pipe");
    reader.join();
    EXPECT_EQ(received, "through the pipe");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(Path("to_fifo")));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

TEST_F(TextFileTest, DeleteQuietlyIgnoresMissingFiles) {
    const std::string path = Path("gone.txt");
    SaveLines(path, {"a"});
    DeleteFileQuietly(path);
    EXPECT_FALSE(FileExists(path));
    // The file is already gone here, and the second call must return without an exception.
    DeleteFileQuietly(path);
}

}  // namespace
}  // namespace ostrel
