// SPDX-License-Identifier: Apache-2.0
#pragma once
// TOptionsForm: the report's sort column and the validation's workers, kept in
// the settings file.
#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <functional>
#include <string>

#include "benchmark/sort_setting.h"

namespace ostrel {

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

    // The workers setting: 0 for one per processor (validation/validation_workers.h).
    int ValidationWorkers() const;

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
    QSpinBox* ValidationWorkersSpinEdit;
    QPushButton* CloseBitBtn;
    std::function<void()> sortReport_;
    std::function<void(const std::string&)> showError_;
};

}  // namespace ostrel
