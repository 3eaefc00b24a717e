// SPDX-License-Identifier: Apache-2.0
// The main window's own commands: save, print, copy, options, copy-on-click,
// closing, the batch start, and the guard every command runs through.
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/text_file.h"
#include "report/csv_writer.h"
#include "report/host_context.h"
#include "report/json_writer.h"
#include "ui/batch_switches.h"
#include "ui/designed_look.h"
#include "ui/main_form.h"
#include "ui/options_form.h"

namespace ostrel {

namespace {

constexpr const char* kReportJobName = "Ostrel 6.4 Report";
constexpr const char* kChartJobName = "Ostrel 6.4 Chart";
// The Save dialog's file types; the first is the report page as text.
const QString kTextFiles = "Text files (*.txt)";
const QString kJsonFiles = "JSON files (*.json)";
const QString kCsvFiles = "CSV files (*.csv)";

// The width in screen pixels that QTextDocument::print gives a line: the page's
// paint rectangle (with 2 mm margins when it has none) less its margins of 2 cm
// in screen pixels.
double PrintedTextWidth(QPrinter& printer, double screenDpi) {
    if (printer.pageLayout().margins() == QMarginsF())
        printer.setPageMargins(QMarginsF(2, 2, 2, 2), QPageLayout::Millimeter);
    const double pagePoints = printer.pageLayout().paintRect(QPageLayout::Point).width();
    return pagePoints * screenDpi / 72 - 2 * static_cast<int>(2 / 2.54 * screenDpi) - 1;
}

}  // namespace

void TMainForm::AttachOptions(TOptionsForm& options) {
    options_ = &options;
}

void TMainForm::ConnectCommands() {
    // The runs: validations and benchmarks.
    auto command = [this](QAbstractButton* button, void (TMainForm::*handler)(),
                          bool validating = false) {
        connect(button, &QAbstractButton::clicked, this, [this, handler, validating] {
            RunCommand([this, handler, validating] {
                const BusyLook look = LookBusy(validating);
                (this->*handler)();
            });
        });
    };
    command(ValidateButton, &TMainForm::ValidateButtonClick, true);
    command(ValidateAllButton, &TMainForm::ValidateAllButtonClick, true);
    command(BenchmarkButton, &TMainForm::BenchmarkButtonClick);
    command(BenchmarkTwiceButton, &TMainForm::BenchmarkTwiceButtonClick);
    command(BenchThreeTimesButton, &TMainForm::BenchThreeTimesButtonClick);
    command(BenchmarkAllButton, &TMainForm::BenchmarkAllButtonClick);
    command(&WorkloadsTabSheet->RunButton(), &TMainForm::WorkloadsButtonClick);
    command(subBenchmarkButtons_.at(Control::SubBenchmark1Edit),
            &TMainForm::SubBenchmark1SpeedButtonClick);
    command(subBenchmarkButtons_.at(Control::SubBenchmark2Edit),
            &TMainForm::SubBenchmark2SpeedButtonClick);
    command(subBenchmarkButtons_.at(Control::SubBenchmark3Edit),
            &TMainForm::SubBenchmark3SpeedButtonClick);
    command(subBenchmarkButtons_.at(Control::SubBenchmark4Edit),
            &TMainForm::SubBenchmark4SpeedButtonClick);
    command(subBenchmarkButtons_.at(Control::SubBenchmark5Edit),
            &TMainForm::SubBenchmark5SpeedButtonClick);
    connect(SaveTestResultsSpeedButton, &QToolButton::clicked, this,
            [this] { RunCommand([this] { SaveTestResultsSpeedButtonClick(); }); });
    connect(PrintSpeedButton, &QToolButton::clicked, this,
            [this] { RunCommand([this] { PrintSpeedButtonClick(); }); });
    connect(ShowOptionsSpeedButton, &QToolButton::clicked, this,
            [this] { RunCommand([this] { ShowOptionsSpeedButtonClick(); }); });
    connect(CopyChartToClipboardSpeedButton, &QToolButton::clicked, this,
            [this] { commands_.RunShort([this] { CopyChartToClipboardSpeedButtonClick(); }); });
    connect(OverlayCheckBox, &QCheckBox::toggled, this, [this] {
        RefreshOverlay();
        Chart1->ReplotIfChanged();
    });
    connect(FunctionSelectComboBox, &QComboBox::currentIndexChanged, this,
            [this] { SelectorChanged(); });
    // The completion of a typed name comes after this signal; the change handler
    // looks once the key has been handled.
    connect(FunctionSelectComboBox->lineEdit(), &QLineEdit::textEdited, this, [this] {
        typedDuringRun_ = typedDuringRun_ || commands_.Busy();
        if (typedTextPending_) return;
        typedTextPending_ = true;
        QTimer::singleShot(0, this, [this] {
            typedTextPending_ = false;
            if (std::exchange(typedDuringRun_, false)) {
                ShowSelectedCandidate();
                return;
            }
            SpellAsItem();
            SelectorChanged();
        });
    });
    connect(CloseBitBtn, &QPushButton::clicked, this, &QWidget::close);
}

// A name typed in another letter case shows as the item spells it, so that
// report lines carry the registry's name; the completion stays selected.
void TMainForm::SpellAsItem() {
    const int index = SelectorIndex();
    QLineEdit& typed = *FunctionSelectComboBox->lineEdit();
    const QString item = FunctionSelectComboBox->itemText(index);
    if (index < 0 || typed.text() == item) return;
    const int start = typed.hasSelectedText() ? typed.selectionStart() : typed.cursorPosition();
    const int length = typed.selectedText().size();
    const QSignalBlocker quiet(FunctionSelectComboBox);
    typed.setText(item);
    typed.setSelection(start, length);
}

void TMainForm::SelectorChanged() {
    // During a run the selection must not change under it.
    if (!commands_.Run([this] { FunctionSelectComboBoxChange(); })) ShowSelectedCandidate();
}

void TMainForm::RunCommand(const std::function<void()>& command) {
    if (!commands_.Run(command)) return;
    closeDeadline_.reset();
    PaintNow();
}

void TMainForm::ShowError(const std::string& message) {
    if (settings_.showError) {
        settings_.showError(message);
        return;
    }
    QMessageBox::critical(this, "Ostrel", QString::fromStdString(message));
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // A running command ends first (RunCancelled out of ProcessMessages); the
    // guard then closes the window again.
    if (commands_.Busy()) {
        closeRequested_ = true;
        if (!closeDeadline_ && settings_.abandonRun)
            closeDeadline_.emplace(settings_.closeGrace, settings_.abandonRun);
        event->ignore();
        return;
    }
    closeRequested_ = false;
    QWidget::closeEvent(event);
}

void TMainForm::SaveTestResultsSpeedButtonClick() {
    if (PageControl->currentWidget() == GraphTabSheet) {
        QMessageBox::information(this, "Information",
                                 "No save as functionality defined for this page", QMessageBox::Ok);
        return;
    }
    QFileDialog ReportSaveDialog(this);
    ReportSaveDialog.setObjectName("ReportSaveDialog");
    ReportSaveDialog.setAcceptMode(QFileDialog::AcceptSave);
    ReportSaveDialog.setNameFilters({kTextFiles, kJsonFiles, kCsvFiles});
    ReportSaveDialog.setDirectory(QDir::current());
    ReportSaveDialog.selectFile(QString::fromStdString(state_.ResultsFileName));
    // A data type chosen without an extension typed gets its extension, before the
    // dialog asks about overwriting; a text file is saved under the name as typed.
    connect(&ReportSaveDialog, &QFileDialog::filterSelected, &ReportSaveDialog,
            [&ReportSaveDialog](const QString& filter) {
                ReportSaveDialog.setDefaultSuffix(filter == kJsonFiles  ? "json"
                                                  : filter == kCsvFiles ? "csv"
                                                                        : "");
            });
    if (ReportSaveDialog.exec() != QDialog::Accepted || ReportSaveDialog.selectedFiles().isEmpty())
        return;
    SaveResults(ReportSaveDialog.selectedFiles().front().toStdString());
}

void TMainForm::SaveResults(const std::string& path) {
    const QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
    if (suffix == "json" || suffix == "csv") {
        report::RunData data = recorder_.Data();
        data.context = report::HostRunContext(state_.Environment);
        (suffix == "json" ? report::WriteJson : report::WriteCsv)(data, path);
        return;
    }
    std::vector<std::string> lines;
    for (int i = 0; i < ReportLineCount(); ++i) lines.push_back(ReportLine(i));
    SaveLines(path, lines);
}

void TMainForm::PrintSpeedButtonClick() {
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    if (defaultPrinter.isNull()) throw std::runtime_error("There is no default printer installed");
    QPrinter printer(defaultPrinter, QPrinter::HighResolution);
    PrintPage(printer);
    if (printer.printerState() == QPrinter::Error)
        throw std::runtime_error("Printing on " + defaultPrinter.printerName().toStdString() +
                                 " failed");
}

void TMainForm::PrintPage(QPrinter& printer) {
    if (PageControl->currentWidget() == GraphTabSheet) {
        printer.setDocName(kChartJobName);
        Chart1->Print(printer);
        return;
    }
    printer.setDocName(kReportJobName);
    // The text is laid out again on the printer, which scales sizes in points
    // and tab stops in the primary screen's pixels (the window's 11-pixel font
    // would come out as 11 printer dots). Lines wider than the paper are
    // printed smaller, never wrapped.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double screenDpi = screen != nullptr ? screen->logicalDotsPerInchX() : 96;
    QTextDocument page;
    page.setPlainText(ReportRichEdit->toPlainText());
    const double widest = LayOutPrintedReport(page, screenDpi, 1);
    const double room = PrintedTextWidth(printer, screenDpi);
    if (widest > room) LayOutPrintedReport(page, screenDpi, room / widest);
    page.print(&printer);
}

// The copy made for printing keeps the paragraphs' formats, not the document's
// text option: the tab stops and the unbroken lines go with the paragraphs.
double TMainForm::LayOutPrintedReport(QTextDocument& page, double screenDpi, double scale) const {
    QFont font = PrintedFont();
    font.setPointSizeF(font.pointSizeF() * scale);
    page.setDefaultFont(font);
    QTextBlockFormat paragraphs;
    paragraphs.setTabPositions(ReportTextOption(screenDpi, scale).tabs());
    paragraphs.setNonBreakableLines(true);
    QTextCursor all(&page);
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(paragraphs);
    return page.idealWidth();
}

void TMainForm::CopyChartToClipboardSpeedButtonClick() {
    QGuiApplication::clipboard()->setImage(Chart1->ToImageOnWhite());
}

void TMainForm::ShowOptionsSpeedButtonClick() {
    if (options_ == nullptr) throw std::logic_error("the options window is not there");
    options_->exec();
}

void TMainForm::CopyOnClick(Control edit) {
    commands_.RunShort([this, edit] {
        ApplyDeferred();
        CopyEditToClipboard(*FieldFor(edit).widget);
    });
}

void TMainForm::CopyEditToClipboard(QLineEdit& edit) {
    edit.selectAll();
    QGuiApplication::clipboard()->setText(edit.text());
}

void TMainForm::HandleBatchMessage() {
    const BatchSwitches switches = ReadBatchSwitches(parameters_);
    bool ended = false;
    RunCommand([&] {
        if (switches.deleteLogs) {
            DeleteFileQuietly(state_.ValidationFileName);
            DeleteFileQuietly(state_.BenchmarkFileName);
        }
        if (!switches.EndsProgram()) return;
        show();
        setEnabled(false);
        ProcessMessages();
        setEnabled(true);
        const BusyLook look = LookBusy(!switches.benchAll);
        if (switches.benchAll)
            BenchmarkAllButtonClick();
        else
            ValidateAllButtonClick();
        ended = true;
    });
    if (ended) close();
}

}  // namespace ostrel
