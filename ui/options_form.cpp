// SPDX-License-Identifier: Apache-2.0
#include "ui/options_form.h"

#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/designed_look.h"
#include "validation/validation_workers.h"

namespace ostrel {

TOptionsForm::TOptionsForm(QWidget* parent, std::function<void()> sortReport,
                           std::function<void(const std::string&)> showError)
    : QDialog(parent), sortReport_(std::move(sortReport)), showError_(std::move(showError)) {
    setObjectName("OptionsForm");
    setWindowTitle("Options");
    setFont(DesignedFont());
    // Designed as 424 x 309 outside; the client area is that less a 4-pixel
    // border and a caption bar, and the window manager adds its own frame.
    move(212, 110);
    resize(416, 282);

    SortReportByRadioGroup = new QGroupBox("Sort Report By", this);
    SortReportByRadioGroup->setObjectName("SortReportByRadioGroup");
    SortReportByRadioGroup->setGeometry(80, 32, 185, 201);
    auto* column = new QVBoxLayout(SortReportByRadioGroup);
    sortItems_ = new QButtonGroup(this);
    for (int i = 0; i < kSortItemCount; ++i) {
        auto* item = new QRadioButton(kSortItems[i], SortReportByRadioGroup);
        column->addWidget(item);
        sortItems_->addButton(item, i);
    }
    connect(sortItems_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) SortReportByRadioGroupClick();
    });

    // Beside the designed controls, in the room right of the group.
    auto* workersLabel = new QLabel("Validation workers:", this);
    workersLabel->setGeometry(280, 40, 124, 17);
    ValidationWorkersSpinEdit = new QSpinBox(this);
    ValidationWorkersSpinEdit->setObjectName("ValidationWorkersSpinEdit");
    ValidationWorkersSpinEdit->setGeometry(280, 58, 124, 22);
    ValidationWorkersSpinEdit->setRange(0, kMaxValidationWorkers);
    ValidationWorkersSpinEdit->setSpecialValueText("All processors");
    ValidationWorkersSpinEdit->setToolTip("The threads Validate and Validate all run on; 1 runs the battery as one sequence");
    workersLabel->setBuddy(ValidationWorkersSpinEdit);

    CloseBitBtn = MakeCloseButton(this);
    CloseBitBtn->setGeometry(328, 224, 75, 25);
    connect(CloseBitBtn, &QPushButton::clicked, this, &QDialog::reject);

    LoadOptions(OptionsFileName);
}

int TOptionsForm::SortReportByItemIndex() const {
    return sortItems_->checkedId();
}

void TOptionsForm::SelectSortReportBy(int itemIndex) {
    if (QAbstractButton* item = sortItems_->button(itemIndex)) {
        item->setChecked(true);
        return;
    }
    // An exclusive group keeps one item checked; nothing selected needs it open.
    sortItems_->setExclusive(false);
    for (QAbstractButton* item : sortItems_->buttons()) item->setChecked(false);
    sortItems_->setExclusive(true);
}

int TOptionsForm::ValidationWorkers() const {
    return ValidationWorkersSpinEdit->value();
}

void TOptionsForm::LoadOptions(const std::string& fileName) {
    SelectSortReportBy(ReadSortReportBy(fileName));
    ValidationWorkersSpinEdit->setValue(ReadValidationWorkers(fileName));
}

void TOptionsForm::SaveOptions(const std::string& fileName) {
    WriteSortReportBy(fileName, SortReportByItemIndex());
    // Only a changed value is written: an untouched file stays as the designed program leaves it.
    if (ValidationWorkers() != ReadValidationWorkers(fileName))
        WriteValidationWorkers(fileName, ValidationWorkers());
}

void TOptionsForm::SortReportByRadioGroupClick() {
    sortReport_();
}

void TOptionsForm::showEvent(QShowEvent* event) {
    LoadOptions(OptionsFileName);
    QDialog::showEvent(event);
}

void TOptionsForm::done(int result) {
    // The window closes even when the setting cannot be written.
    try {
        SaveOptions(OptionsFileName);
    } catch (const std::exception& error) {
        QDialog::done(result);
        showError_(error.what());
        return;
    }
    QDialog::done(result);
}

}  // namespace ostrel
