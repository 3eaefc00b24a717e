// SPDX-License-Identifier: Apache-2.0
#include "ui/options_form.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/ui/qt_support.h"
#include "tests/ui/scoped_env.h"
#include "platform/processors.h"
#include "tests/support/case_names.h"
#include "validation/validation_workers.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// Drives the options dialog through its real controls and compares what it shows and stores with
// the settings file on disk. Each test gets a config folder of its own, named by process id and
// reached through XDG_CONFIG_HOME, which is set before any form is made. A typical test writes the
// ini file, makes a form, runs it modally through ShowAndClose and reads the file back byte for
// byte. The callbacks handed to the form count sorts and collect error messages in the fixture, so
// the fixture has to outlive the form.
class OptionsWindow : public testing::Test {
  protected:
    static void SetUpTestSuite() { test::TestApplication(); }

    void SetUp() override {
        config_ = fs::temp_directory_path() / ("ostrel_options_" + std::to_string(getpid()));
        // An earlier process with the same id may have left its folder behind, and a stale
        // settings file would break the tests that expect none.
        fs::remove_all(config_);
        environment_ = std::make_unique<test::ScopedEnv>("XDG_CONFIG_HOME", config_.string());
        file_ = config_ / "ostrel" / "MoveIni.ini";
    }
    void TearDown() override {
        environment_.reset();
        fs::remove_all(config_);
    }

    void WriteSettings(const std::string& content) {
        fs::create_directories(file_.parent_path());
        // The temporary stream is closed at the end of this statement, so the content is on disk
        // before a form reads it.
        std::ofstream(file_, std::ios::binary) << content;
    }
    std::string Settings() const {
        // A missing file is not an error here: nothing is copied and the result is empty, so a
        // test that expects content fails on the comparison.
        std::ifstream file(file_, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    std::unique_ptr<TOptionsForm> MakeForm() {
        return std::make_unique<TOptionsForm>(
            nullptr, [this] { ++sorts; },
            [this](const std::string& message) { errors.push_back(message); });
    }
    // Shows the window modally, runs pick inside, then closes it with its Close button.
    void ShowAndClose(
        TOptionsForm& form, const std::function<void()>& pick = [] {}) {
        // exec() blocks, so pick and the click are queued beforehand and run from the dialog's own
        // event loop. The captures by reference hold because exec() returns only after the click
        // has closed the dialog.
        QTimer::singleShot(0, &form, [&] {
            pick();
            form.findChild<QPushButton*>("CloseBitBtn")->click();
        });
        form.exec();
    }

    fs::path config_;
    fs::path file_;
    std::unique_ptr<test::ScopedEnv> environment_;
    int sorts = 0;
    std::vector<std::string> errors;
};

TEST_F(OptionsWindow, IsDesignedWithSixItemsAndTheCloseButton) {
    auto form = MakeForm();
    EXPECT_EQ(form->windowTitle(), "Options");
    EXPECT_EQ(form->pos(), QPoint(212, 110));
    auto* group = form->findChild<QGroupBox*>("SortReportByRadioGroup");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), "Sort Report By");
    EXPECT_EQ(group->geometry(), QRect(80, 32, 185, 201));
    const QStringList expected = {"Subbenchmark 1", "Subbenchmark 2", "Subbenchmark 3",
                                  "Subbenchmark 4", "Subbenchmark 5", "Benchmark"};
    QStringList items;
    // The texts are compared in the order in which the buttons are found, so a swap of two items
    // fails here as well as a wrong text.
    for (QRadioButton* item : group->findChildren<QRadioButton*>()) {
        items << item->text();
        EXPECT_TRUE(group->rect().contains(item->geometry())) << item->text().toStdString();
    }
    EXPECT_EQ(items, expected);
    EXPECT_EQ(form->findChild<QPushButton*>("CloseBitBtn")->geometry(), QRect(328, 224, 75, 25));
    EXPECT_FALSE(form->isVisible());
}

TEST_F(OptionsWindow, WithoutSettingsFileBenchmarkIsSelectedAndClosingWritesIt) {
    auto form = MakeForm();
    EXPECT_EQ(form->SortReportByItemIndex(), 5);
    ShowAndClose(*form);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Settings(), "[Options]\r\nSortReportByRadioGroup=5\r\n");
}

// A raw text for the setting and the item index it has to select. Of the items 0 to 5, a value
// above the range ends at 5 and one below it at -1, which means that nothing is selected. So 9
// gives 5, -7 gives -1 and 0x3 is read as hexadecimal 3, while text that is no number, or is
// empty, falls back to the default 5.
struct StoredCase {
    const char* value;
    int itemIndex;
    friend void PrintTo(const StoredCase& test, std::ostream* out) {
        *out << '"' << test.value << '"';
    }
};

class StoredValue : public OptionsWindow, public testing::WithParamInterface<StoredCase> {};

TEST_P(StoredValue, SelectsItsItemWithinTheRange) {
    WriteSettings(std::string("[Options]\r\nSortReportByRadioGroup=") + GetParam().value + "\r\n");
    EXPECT_EQ(MakeForm()->SortReportByItemIndex(), GetParam().itemIndex);
}

// The empty value is given a word for its name, since GoogleTest accepts no empty test name.
INSTANTIATE_TEST_SUITE_P(Values, StoredValue,
                         testing::Values(StoredCase{"2", 2}, StoredCase{"0", 0}, StoredCase{"9", 5},
                                         StoredCase{"5", 5}, StoredCase{"-1", -1},
                                         StoredCase{"-7", -1}, StoredCase{"0x3", 3},
                                         StoredCase{"three", 5}, StoredCase{"", 5}),
    test::NamedBy([](const auto& c) { return std::string(*c.value ? c.value : "empty"); }));

TEST_F(OptionsWindow, NothingSelectedIsKeptAsMinusOne) {
    WriteSettings("[Options]\r\nSortReportByRadioGroup=-7\r\n");
    auto form = MakeForm();
    EXPECT_EQ(form->SortReportByItemIndex(), -1);
    for (QRadioButton* item : form->findChildren<QRadioButton*>()) EXPECT_FALSE(item->isChecked());
    // Closing writes the index in use, not the text that was read, so the stored -7 becomes -1.
    ShowAndClose(*form);
    EXPECT_EQ(Settings(), "[Options]\r\nSortReportByRadioGroup=-1\r\n");
}

TEST_F(OptionsWindow, EveryPickSortsAtOnceAndIsSavedOnClosing) {
    // The section in front belongs to something else and has to come back unchanged: saving
    // replaces one key and keeps the rest of the file.
    WriteSettings("[Window]\r\nLeft=3\r\n\r\n[Options]\r\nSortReportByRadioGroup=5\r\n");
    auto form = MakeForm();
    // Counted from here, so that a sort made while the form was built cannot pass for the one made
    // by the pick.
    sorts = 0;
    int sortsAtPick = -1;
    ShowAndClose(*form, [&] {
        form->findChildren<QRadioButton*>()[2]->click();
        // Taken before the Close button is clicked, which shows that the sort comes from the pick
        // and not from closing.
        sortsAtPick = sorts;
    });
    EXPECT_EQ(sortsAtPick, 1);
    EXPECT_EQ(form->SortReportByItemIndex(), 2);
    EXPECT_EQ(Settings(), "[Window]\r\nLeft=3\r\n\r\n[Options]\r\nSortReportByRadioGroup=2\r\n");
}

TEST_F(OptionsWindow, ShowingLoadsTheSettingAgain) {
    auto form = MakeForm();
    // Written after the form was made, so the 1 can only come from a load at showing. The start
    // value -2 is no index the form gives, so a pick that never ran would fail too.
    WriteSettings("[Options]\r\nSortReportByRadioGroup=1\r\n");
    int shown = -2;
    ShowAndClose(*form, [&] { shown = form->SortReportByItemIndex(); });
    EXPECT_EQ(shown, 1);
}

TEST_F(OptionsWindow, AnUnwritableFileIsReportedAndTheWindowStillCloses) {
    fs::create_directories(config_);
    // A regular file with the folder's name makes it impossible to create the settings file, even
    // for root, whom missing write permission would not stop.
    std::ofstream(config_ / "ostrel") << "a file where the folder should be";
    auto form = MakeForm();
    ShowAndClose(*form);
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Unable to write to " + file_.string());
}

TEST_F(OptionsWindow, TheValidationWorkersAreKeptBesideTheDesignedControls) {
    WriteSettings("[Window]\r\nLeft=3\r\n\r\n[Options]\r\nSortReportByRadioGroup=2\r\n");
    auto form = MakeForm();
    auto* workers = form->findChild<QSpinBox*>("ValidationWorkersSpinEdit");
    ASSERT_NE(workers, nullptr);
    // The spin box was added to a fixed layout, so it must neither cover the designed controls nor
    // reach beyond the window.
    for (QWidget* designed : {static_cast<QWidget*>(form->findChild<QGroupBox*>("SortReportByRadioGroup")),
                              static_cast<QWidget*>(form->findChild<QPushButton*>("CloseBitBtn"))})
        EXPECT_FALSE(workers->geometry().intersects(designed->geometry()));
    EXPECT_TRUE(form->rect().contains(workers->geometry()));
    // Unset: one per processor.
    EXPECT_EQ(form->ValidationWorkers(), 0);
    EXPECT_EQ(workers->text(), "All processors");
    ShowAndClose(*form, [&] { workers->setValue(3); });
    EXPECT_EQ(Settings(),
              "[Window]\r\nLeft=3\r\n\r\n[Options]\r\nSortReportByRadioGroup=2\r\nValidationWorkers=3\r\n");
    // A second form reads the 3 back from the file, which shows that the value does not live on in
    // the first form alone.
    EXPECT_EQ(MakeForm()->ValidationWorkers(), 3);
    EXPECT_EQ(ValidationWorkerCount(3), 3);
    // A setting of 0 is resolved to the number of processors this process may use, so the expected
    // count is taken from the machine and not written down.
    EXPECT_EQ(ValidationWorkerCount(0), static_cast<int>(AllowedProcessors().size()));
}

TEST_F(OptionsWindow, TheCloseBoxAndEscapeSaveToo) {
    auto form = MakeForm();
    QTimer::singleShot(0, form.get(), [&] { form->close(); });
    form->exec();
    EXPECT_EQ(Settings(), "[Options]\r\nSortReportByRadioGroup=5\r\n");
    // Without this the file saved by the first closing would satisfy the last check, even if
    // Escape saved nothing.
    fs::remove(file_);
    QTimer::singleShot(0, form.get(), [&] { QTest::keyClick(form.get(), Qt::Key_Escape); });
    form->exec();
    EXPECT_EQ(Settings(), "[Options]\r\nSortReportByRadioGroup=5\r\n");
}

}  // namespace
}  // namespace ostrel
