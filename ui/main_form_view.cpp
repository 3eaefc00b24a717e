// SPDX-License-Identifier: Apache-2.0
// The main window as the window seam: what validation and benchmarking do to
// its controls.
#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>
#include <stdexcept>
#include <utility>

#include "cli/interruption.h"
#include "ui/main_form.h"
#include "ui/wrapped_tooltip.h"

namespace ostrel {

namespace {

// Carries what validation and benchmarking report into the window's controls. Edit texts, progress
// values and chart changes are scheduled for ApplyDeferred, which runs from a zero timer or just
// before a paint; the status line, report, captions and selector change at once. Along the way,
// changes that matter beyond mere progress raise news_, which RepaintNow hands to the throttle as
// it decides whether to paint. RepaintNow and ProcessMessages are also where a run ends early:
// both throw RunCancelled once a close was requested or a signal arrived.
QColor ToColour(Rgb rgb) {
    return QColor(rgb.red, rgb.green, rgb.blue);
}

}  // namespace

// The returned reference points into edits_, and SetEditText queues its address in dirtyEdits_, so
// an entry has to stay in place until ApplyDeferred has run.
TMainForm::EditField& TMainForm::FieldFor(Control edit) {
    const auto found = edits_.find(edit);
    if (found == edits_.end()) throw std::logic_error("not an edit of the main window");
    return found->second;
}

// Casting const away is sound here because the lookup changes nothing and the result is const
// again.
const TMainForm::EditField& TMainForm::FieldFor(Control edit) const {
    return const_cast<TMainForm*>(this)->FieldFor(edit);
}

void TMainForm::SetEditText(Control edit, const std::string& text) {
    EditField& field = FieldFor(edit);
    // A queued text counts as the current one, since the widget still shows the older text until
    // ApplyDeferred.
    const bool changed =
        field.dirty ? field.pending != text : field.widget->text() != QString::fromStdString(text);
    if (changed) {
        // An edit that changes for repaint after repaint counts along with the
        // progress; one that changes for the first time is news.
        if (field.changedForRequest < repaintRequests_ - 1) news_ = true;
        // With repaintRequests_ at 10, an edit last stamped 9 or 10 is progress, while one stamped
        // 8 or lower has just raised news_.
        field.changedForRequest = repaintRequests_;
    }
    field.pending = text;
    // The flag keeps a field from being queued twice; further texts before the flush overwrite
    // pending, so the last one is shown.
    if (!field.dirty) {
        field.dirty = true;
        dirtyEdits_.push_back(&field);
    }
    ScheduleDeferred();
}

// Reads back a text that is still waiting, so a caller sees what it has just set without forcing a
// flush.
std::string TMainForm::EditText(Control edit) const {
    const EditField& field = FieldFor(edit);
    return field.dirty ? field.pending : field.widget->text().toStdString();
}

void TMainForm::SetErrorEditColour(Rgb colour) {
    QLineEdit* field = FieldFor(Control::ErrorEdit).widget;
    QPalette palette = field->palette();
    if (palette.color(QPalette::Base) == ToColour(colour)) return;
    palette.setColor(QPalette::Base, ToColour(colour));
    field->setPalette(palette);
    news_ = true;
}

void TMainForm::SetStatusText(const std::string& text) {
    // Comes before the comparison, so the console gets the text even when the status bar already
    // shows it.
    if (console_) console_->SetStatusText(text);
    const QString message = QString::fromStdString(text);
    if (StatusBar1->currentMessage() == message) return;
    StatusBar1->showMessage(message);
    news_ = true;
}

// A new range is news; a new position alone is progress.
void TMainForm::SetProgressMin(int value) {
    // The old value is kept in the expression because news from another setter must last until
    // RepaintNow takes it.
    news_ = news_ || value != progressMin_;
    progressMin_ = value;
    progressChanged_ = true;
    ScheduleDeferred();
}

void TMainForm::SetProgressMax(int value) {
    if (console_) console_->SetProgressMax(value);
    news_ = news_ || value != progressMax_;
    progressMax_ = value;
    progressChanged_ = true;
    ScheduleDeferred();
}

// The console is told each position, while the bar gets just the latest one at the next flush.
void TMainForm::SetProgressPosition(int value) {
    if (console_) console_->SetProgressPosition(value);
    progressPosition_ = value;
    progressChanged_ = true;
    ScheduleDeferred();
}

// The report: one line per text block. An empty document holds no line.
void TMainForm::ClearReport() {
    ReportRichEdit->clear();
    news_ = true;
}

void TMainForm::AddReportLine(const std::string& line) {
    ReportRichEdit->appendPlainText(QString::fromStdString(line));
    ShowReportFromItsNames();
    news_ = true;
}

// A report wider than its page shows the names, not the ends of the lines: the
// text cursor, which the page keeps in view, goes to the last line's start.
void TMainForm::ShowReportFromItsNames() {
    // textCursor() returns a copy, so the moves take effect in the page when setTextCursor hands
    // it back.
    QTextCursor cursor = ReportRichEdit->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::StartOfBlock);
    ReportRichEdit->setTextCursor(cursor);
    ReportRichEdit->horizontalScrollBar()->setValue(0);
}

int TMainForm::ReportLineCount() const {
    const QTextDocument* document = ReportRichEdit->document();
    // Qt keeps one block even in an empty document, so blockCount alone would report 1 after
    // ClearReport.
    return document->isEmpty() ? 0 : document->blockCount();
}

std::string TMainForm::ReportLine(int index) const {
    const QTextBlock block = ReportRichEdit->document()->findBlockByNumber(index);
    if (!block.isValid()) throw std::out_of_range("report line index out of range");
    return block.text().toStdString();
}

// Swaps two lines by number, counted from 0: lines A, B, C with 0 and 2 become C, B, A. Both
// numbers are checked before anything is edited, so a bad one throws with the report unchanged.
// Equal numbers leave the text as it was.
void TMainForm::ExchangeReportLines(int first, int second) {
    QTextDocument* document = ReportRichEdit->document();
    const QTextBlock a = document->findBlockByNumber(first);
    const QTextBlock b = document->findBlockByNumber(second);
    if (!a.isValid() || !b.isValid()) throw std::out_of_range("report line index out of range");
    const QString textA = a.text();
    const QString textB = b.text();
    QTextCursor cursor(document);
    // Groups both replacements into one edit of the document.
    cursor.beginEditBlock();
    auto replace = [&](int number, const QString& text) {
        QTextCursor line(document->findBlockByNumber(number));
        // The selection stops before the block's separator, so the line count and the other lines'
        // numbers stay valid for the second replacement.
        line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        line.insertText(text);
    };
    replace(first, textB);
    replace(second, textA);
    cursor.endEditBlock();
    ShowReportFromItsNames();
    news_ = true;
}

int TMainForm::SelectorItemCount() const {
    return FunctionSelectComboBox->count();
}

std::string TMainForm::SelectorItemText(int index) const {
    return FunctionSelectComboBox->itemText(index).toStdString();
}

// The text is compared as well as the index, because the box is editable and may hold typed text
// that differs from the current item.
void TMainForm::SelectSelectorItem(int index) {
    news_ = news_ || index != FunctionSelectComboBox->currentIndex() ||
            FunctionSelectComboBox->currentText() != FunctionSelectComboBox->itemText(index);
    // Without the blocker, a selection made by a run would reach SelectorChanged through
    // currentIndexChanged.
    const QSignalBlocker quiet(FunctionSelectComboBox);
    FunctionSelectComboBox->setCurrentIndex(index);
    FunctionSelectComboBox->setEditText(FunctionSelectComboBox->itemText(index));
}

// Looks up the shown text instead of using currentIndex, which may lag behind typing. The match
// ignores letter case and gives -1 when no item fits; SpellAsItem relies on both.
int TMainForm::SelectorIndex() const {
    return FunctionSelectComboBox->findText(FunctionSelectComboBox->currentText(),
                                            Qt::MatchFixedString);
}

std::string TMainForm::SelectorText() const {
    return FunctionSelectComboBox->currentText().toStdString();
}

void TMainForm::ShowPage(Control page) {
    news_ = true;
    if (page == Control::GraphTabSheet)
        PageControl->setCurrentWidget(GraphTabSheet);
    else if (page == Control::ReportTabSheet)
        PageControl->setCurrentWidget(ReportTabSheet);
    else
        throw std::logic_error("not a page of the main window");
}

void TMainForm::SetButtonCaption(Control button, const std::string& caption) {
    QPushButton* target = button == Control::ValidateAllButton    ? ValidateAllButton
                          : button == Control::BenchmarkAllButton ? BenchmarkAllButton
                                                                  : nullptr;
    if (target == nullptr) throw std::logic_error("not a button with a changing caption");
    const QString text = QString::fromStdString(caption);
    if (target->text() == text) return;
    target->setText(text);
    news_ = true;
}

// The result is the chart's own numbering from 0, which does not follow the names: Series5 is 3.
int TMainForm::SeriesNumber(Control series) const {
    switch (series) {
        case Control::Series1:
            return 0;
        case Control::Series2:
            return 1;
        case Control::Series3:
            return 2;
        case Control::Series5:
            return 3;
        default:
            throw std::logic_error("not a bar series of the chart");
    }
}

// Chart data changes raise no news_, so on their own they count as progress; one scheduled flush
// serves however many points were added.
void TMainForm::ClearSeries(Control series) {
    Chart1->ClearSeries(SeriesNumber(series));
    ScheduleDeferred();
}

void TMainForm::AddSeriesPoint(Control series, double x, double y, Rgb colour) {
    Chart1->AddPoint(SeriesNumber(series), x, y, ToColour(colour));
    ScheduleDeferred();
}

void TMainForm::SetBottomAxisMaximum(double maximum) {
    Chart1->SetBottomAxisMaximum(maximum);
    ScheduleDeferred();
}

void TMainForm::SetChartTitle(const std::string& title) {
    Chart1->SetTitle(QString::fromStdString(title));
    news_ = true;
    ScheduleDeferred();
}

void TMainForm::RepaintNow() {
    // Counts requests, not paints, so SetEditText can recognise consecutive changes even while the
    // throttle holds painting back.
    ++repaintRequests_;
    // The exchange clears news_ whether or not a paint follows.
    if (throttle_.Due(RepaintThrottle::Clock::now(), std::exchange(news_, false))) PaintNow();
    // Checked after painting because PaintNow processes events, and closeEvent may set
    // closeRequested_ there.
    if (closeRequested_ || InterruptingSignal() != 0) throw RunCancelled{};
}

// Unlike RepaintNow, this bypasses the throttle and leaves news_ and the request count alone.
void TMainForm::ProcessMessages() {
    ApplyDeferred();
    QCoreApplication::processEvents();
    // A signal to a batch run ends it as a close does (cli/interruption.h).
    if (closeRequested_ || InterruptingSignal() != 0) throw RunCancelled{};
}

void TMainForm::ScheduleDeferred() {
    if (deferredScheduled_) return;
    deferredScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        // Reset before the flush, so a change made from then on can start a new timer. If a paint
        // has already flushed, the timer finds no edits or progress waiting.
        deferredScheduled_ = false;
        ApplyDeferred();
    });
}

// Also called directly by CopyOnClick, so that the clipboard gets the latest text and not the one
// still on screen.
void TMainForm::ApplyDeferred() {
    for (EditField* field : dirtyEdits_) {
        field->dirty = false;
        field->widget->setText(QString::fromStdString(field->pending));
        field->widget->setCursorPosition(0);  // long lists show from their start
        ShowWholeTextIfCut(*field);
    }
    dirtyEdits_.clear();
    if (progressChanged_) {
        progressChanged_ = false;
        // Range and position go over in one call, so a new maximum arrives together with its
        // position.
        ProgressBar1->SetPosition(progressMin_, progressMax_, progressPosition_);
    }
    Chart1->ReplotIfChanged();
}

// A field without a hint of its own that is too narrow for its text shows the
// whole text as its tooltip (sub-benchmark 3's two addresses, the long lists).
void TMainForm::ShowWholeTextIfCut(EditField& field) {
    if (field.hasHint) return;
    QLineEdit& edit = *field.widget;
    const QMargins margins = edit.textMargins();
    // With 200 pixels of contents and no text margins, room is 196: a text 196 wide gets no
    // tooltip, one of 197 does.
    const int room = edit.contentsRect().width() - margins.left() - margins.right() - 4;
    const QString text = edit.text();
    // The empty string removes a tooltip left by an earlier, longer text.
    edit.setToolTip(edit.fontMetrics().horizontalAdvance(text) > room ? WrappedToolTip(text)
                                                                      : QString());
}

// Paints what has changed, then lets the window system's requests through:
// covered parts are redrawn and a close request is seen. A validation holds
// other input back (ValidationInputLock).
void TMainForm::PaintNow() {
    // The order matters: queued values reach the widgets first, then their pending update requests
    // are painted, and then other events run, closeEvent possibly among them.
    ApplyDeferred();
    QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
    QCoreApplication::processEvents();
}

}  // namespace ostrel
