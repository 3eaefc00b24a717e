// SPDX-License-Identifier: Apache-2.0
#include "ui/runtime_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/ui/scoped_env.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// Checks that ProvidePrivateRuntimeFolder fills in XDG_RUNTIME_DIR when it is unset and leaves it
// alone when it is set. TMPDIR points to an empty folder for each test, so whatever the call makes
// can be found there by its prefix. Two tests call it twice and unset the variable in between,
// because the first call sets it and the second would otherwise have nothing to do.
class RuntimeFolder : public testing::Test {
  protected:
    void SetUp() override {
        temp_ = fs::temp_directory_path() / ("ostrel_runtime_" + std::to_string(getpid()));
        fs::remove_all(temp_);
        fs::create_directories(temp_);
        tmpdir_ = std::make_unique<test::ScopedEnv>("TMPDIR", temp_.string());
        // Made for its saved copy of the old value, which TearDown puts back. ScopedEnv can only
        // set a variable, so it is unset by hand afterwards.
        runtime_ = std::make_unique<test::ScopedEnv>("XDG_RUNTIME_DIR", "");
        unsetenv("XDG_RUNTIME_DIR");
    }
    void TearDown() override {
        runtime_.reset();
        tmpdir_.reset();
        fs::remove_all(temp_);
    }
    // Finds the folder by its prefix, as the rest of the name is left open; the result is empty
    // when nothing was made.
    fs::path Expected() const {
        for (const auto& entry : fs::directory_iterator(temp_))
            if (entry.path().filename().string().starts_with("runtime-")) return entry.path();
        return {};
    }
    static std::string Runtime() {
        const char* set = getenv("XDG_RUNTIME_DIR");
        return set != nullptr ? set : "";
    }
    static unsigned Mode(const fs::path& path) {
        // Zeroed first, so a failed stat gives mode 0, which never passes for 0700.
        struct stat status {};
        stat(path.c_str(), &status);
        return status.st_mode & 0777;
    }

    fs::path temp_;
    std::unique_ptr<test::ScopedEnv> tmpdir_;
    std::unique_ptr<test::ScopedEnv> runtime_;
};

TEST_F(RuntimeFolder, UnsetGetsAPrivateFolderInTheTempFolder) {
    ProvidePrivateRuntimeFolder();
    const fs::path made = Expected();
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(Runtime(), made.string());
    EXPECT_TRUE(fs::is_directory(made));
    EXPECT_EQ(Mode(made), 0700u);
}

TEST_F(RuntimeFolder, AnOpenFolderOfOursIsMadePrivate) {
    ProvidePrivateRuntimeFolder();
    const fs::path made = Expected();
    chmod(made.c_str(), 0755);
    unsetenv("XDG_RUNTIME_DIR");
    ProvidePrivateRuntimeFolder();
    EXPECT_EQ(Runtime(), made.string());
    EXPECT_EQ(Mode(made), 0700u);
}

TEST_F(RuntimeFolder, AFileInItsPlaceIsLeftToQt) {
    ProvidePrivateRuntimeFolder();
    const fs::path made = Expected();
    // Works only because the folder is still empty; fs::remove throws for a folder with content.
    fs::remove(made);
    std::ofstream(made) << "not a folder";
    unsetenv("XDG_RUNTIME_DIR");
    ProvidePrivateRuntimeFolder();
    EXPECT_EQ(Runtime(), "");
    EXPECT_TRUE(fs::is_regular_file(made));
}

TEST_F(RuntimeFolder, ASetFolderStays) {
    setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
    ProvidePrivateRuntimeFolder();
    EXPECT_EQ(Runtime(), "/run/user/4242");
    EXPECT_TRUE(Expected().empty());
}

}  // namespace
}  // namespace ostrel
