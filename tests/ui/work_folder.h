// SPDX-License-Identifier: Apache-2.0
#pragma once
// A fresh folder for one test of the windows: the current directory (where the logs
// go) and the settings folder; both removed, and the old ones back, afterwards.
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/ui/scoped_env.h"

namespace ostrel::test {

class WorkFolder {
  public:
    explicit WorkFolder(const std::string& name)
        : base_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()))),
          previous_(std::filesystem::current_path()) {
        std::filesystem::remove_all(base_);
        std::filesystem::create_directories(base_ / "work");
        std::filesystem::current_path(base_ / "work");
        config_.emplace("XDG_CONFIG_HOME", (base_ / "config").string());
    }
    ~WorkFolder() {
        std::filesystem::current_path(previous_);
        config_.reset();
        std::filesystem::remove_all(base_);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

  private:
    std::filesystem::path base_;
    std::filesystem::path previous_;
    std::optional<ScopedEnv> config_;
};

}  // namespace ostrel::test
