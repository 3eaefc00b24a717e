#pragma once
// TOptionsForm: the report's sort column, kept in the settings file.
#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <functional>
#include <string>

namespace ostrel {

// The settings file; a bare name, placed in the profile directory (platform/ini).
inline constexpr const char* OptionsFileName = "MoveIni.ini";

// The value kept in the settings file, brought into the radio group's range:
// below -1 gives -1 (nothing selected), above 5 gives 5; default 5 ("Benchmark").
int ReadSortReportBy(const std::string& fileName);
void WriteSortReportBy(const std::string& fileName, int itemIndex);

class TOptionsForm : public QDialog {
    Q_OBJECT
  public:
    // sortReport runs after every change of the selection; showError presents
    // a failure to write the settings file.
    TOptionsForm(QWidget* parent, std::function<void()> sortReport,
                 std::function<void(const std::string&)> showError);

    // -1 when no item is selected.
    int SortReportByItemIndex() const;
    void SelectSortReportBy(int itemIndex);

    void LoadOptions(const std::string& fileName);
    void SaveOptions(const std::string& fileName);

    // Every way of closing (Close button, close box, Escape) ends here.
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void SortReportByRadioGroupClick();

    QGroupBox* SortReportByRadioGroup;
    QButtonGroup* sortItems_;
    QPushButton* CloseBitBtn;
    std::function<void()> sortReport_;
    std::function<void(const std::string&)> showError_;
};

}  // namespace ostrel
