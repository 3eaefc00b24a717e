// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTabWidget>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "report/workload_text.h"
#include "tests/ui/qt_support.h"
#include "tests/ui/scoped_env.h"
#include "tests/workload/short_workloads.h"
#include "ui/windows.h"
#include "workload/mix_catalog.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

class WorkloadsWindow : public testing::Test {
  protected:
    static void SetUpTestSuite() { test::TestApplication(); }

    void SetUp() override {
        base_ = fs::temp_directory_path() / ("ostrel_workloads_ui_" + std::to_string(getpid()));
        fs::remove_all(base_);
        fs::create_directories(base_ / "work");
        previous_ = fs::current_path();
        fs::current_path(base_ / "work");
        config_ = std::make_unique<test::ScopedEnv>("XDG_CONFIG_HOME", (base_ / "config").string());
        RunSettings settings;
        settings.workloads = test::ShortWorkloadLimits();
        settings.workloadLevels = test::ShortLevels();
        settings.showError = [this](const std::string& message) { errors_.push_back(message); };
        windows_ = std::make_unique<Windows>(test::TestCaption(), test::TestState(),
                                             std::vector<std::string>{}, settings);
        form_ = &windows_->main;
        form_->show();
        QCoreApplication::processEvents();
    }

    void TearDown() override {
        windows_.reset();
        fs::current_path(previous_);
        config_.reset();
        fs::remove_all(base_);
    }

    fs::path base_, previous_;
    std::unique_ptr<test::ScopedEnv> config_;
    std::unique_ptr<Windows> windows_;
    TMainForm* form_ = nullptr;
    std::vector<std::string> errors_;
};

TEST_F(WorkloadsWindow, AThirdPageBesideChartAndReport) {
    auto* pages = form_->findChild<QTabWidget*>("PageControl");
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(0), "Graph");
    EXPECT_EQ(pages->tabText(1), "Report");
    EXPECT_EQ(pages->tabText(2), "Workloads");
    EXPECT_EQ(pages->currentIndex(), 0);
}

TEST_F(WorkloadsWindow, ItsButtonRunsTheSelectedCandidateAndShowsTheFiguresItSaves) {
    form_->Workloads().RunButton().click();
    ASSERT_TRUE(errors_.empty()) << errors_.front();
    auto* pages = form_->findChild<QTabWidget*>("PageControl");
    EXPECT_EQ(pages->currentWidget(), &form_->Workloads());
    EXPECT_EQ(form_->ReportLineCount(), 0);  // the report page is the benchmark's

    // The saved data holds the run; the page shows its figures.
    form_->SaveResults((base_ / "w.json").string());
    std::ifstream file(base_ / "w.json");
    const nlohmann::json document = nlohmann::json::parse(file);
    std::map<std::string, std::vector<double>> byLevel;
    std::map<std::string, double> scores;
    for (const auto& entry : document["benchmarks"]) {
        const std::string name = entry["name"];
        ASSERT_TRUE(name.starts_with("Move_RTL_IA32_1/Workload/")) << name;
        const std::string level = name.substr(name.rfind('/') + 1);
        if (name.find("/Score/") != std::string::npos)
            scores[level] = entry["bytes_per_second"];
        else
            byLevel[level].push_back(entry["bytes_per_second"].get<double>() / 1024 / 1024);
    }
    const auto bars = form_->Workloads().ShownBars();
    ASSERT_EQ(bars.size(), 2u);
    for (const auto& shown : bars) {
        const std::vector<double>& saved = byLevel[shown.level.toStdString()];
        ASSERT_EQ(shown.mbPerSecond.size(), workload::DefaultMixNames().size());
        ASSERT_EQ(saved.size(), shown.mbPerSecond.size());
        for (size_t i = 0; i < saved.size(); ++i) EXPECT_DOUBLE_EQ(shown.mbPerSecond[i], saved[i]);
    }
    const std::string text = form_->Workloads().ShownText().toStdString();
    for (const auto& [level, score] : scores)
        EXPECT_NE(text.find(level + " " + report::MegabytesText(score) + " MB/s"), std::string::npos)
            << text;
    for (const std::string& mix : workload::DefaultMixNames())
        EXPECT_NE(text.find(mix), std::string::npos) << mix;
}

}  // namespace
}  // namespace ostrel
