// SPDX-License-Identifier: Apache-2.0
#pragma once
// TMainForm: the program's main window, and the MainView through which
// validation and benchmarking reach it.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextOption>
#include <QToolButton>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/main_view.h"
#include "cli/console_view.h"
#include "report/run_recorder.h"
#include "ui/bar_chart.h"
#include "ui/busy_look.h"
#include "ui/close_deadline.h"
#include "ui/command_guard.h"
#include "ui/repaint_throttle.h"
#include "ui/run_settings.h"
#include "ui/smooth_progress_bar.h"
#include "ui/validation_input_lock.h"
#include "ui/window_caption.h"
#include "ui/workloads_page.h"

namespace ostrel {

class TOptionsForm;

class TMainForm : public QWidget, public MainView {
    Q_OBJECT
  public:
    // state: the application state start-up computed for this machine;
    // parameters: the command line without the program's own path.
    TMainForm(const CaptionTexts& caption, AppState state, std::vector<std::string> parameters,
              RunSettings settings = {});
    ~TMainForm() override;

    // The options window, created after this one, holds the sort column.
    void AttachOptions(TOptionsForm& options);

    AppState& State() { return state_; }
    BarChart& Chart() { return *Chart1; }
    WorkloadsPage& Workloads() { return *WorkloadsTabSheet; }
    QCheckBox& OverlayCheck() { return *OverlayCheckBox; }

    // MainView
    void SetEditText(Control edit, const std::string& text) override;
    std::string EditText(Control edit) const override;
    void SetErrorEditColour(Rgb colour) override;
    void SetStatusText(const std::string& text) override;
    void SetProgressMin(int value) override;
    void SetProgressMax(int value) override;
    void SetProgressPosition(int value) override;
    void ClearReport() override;
    void AddReportLine(const std::string& line) override;
    int ReportLineCount() const override;
    std::string ReportLine(int index) const override;
    void ExchangeReportLines(int first, int second) override;
    int SelectorItemCount() const override;
    std::string SelectorItemText(int index) const override;
    void SelectSelectorItem(int index) override;
    int SelectorIndex() const override;
    std::string SelectorText() const override;
    void ShowPage(Control page) override;
    void SetButtonCaption(Control button, const std::string& caption) override;
    void ClearSeries(Control series) override;
    void AddSeriesPoint(Control series, double x, double y, Rgb colour) override;
    void SetBottomAxisMaximum(double maximum) override;
    void SetChartTitle(const std::string& title) override;
    void RepaintNow() override;
    void ProcessMessages() override;

    // Event handlers of the buttons.
    void ValidateButtonClick();
    void ValidateAllButtonClick();
    void BenchmarkButtonClick();
    void BenchmarkTwiceButtonClick();
    void BenchThreeTimesButtonClick();
    void BenchmarkAllButtonClick();
    void SubBenchmark1SpeedButtonClick();
    void SubBenchmark2SpeedButtonClick();
    void SubBenchmark3SpeedButtonClick();
    void SubBenchmark4SpeedButtonClick();
    void SubBenchmark5SpeedButtonClick();
    // The selected candidate over the default mixes at every level, on the Workloads page.
    void WorkloadsButtonClick();

    // Event handlers of the window's own commands.
    void FunctionSelectComboBoxChange();
    // Sorts the report by the options window's column; run at every pick there.
    void SortReport();
    void SaveTestResultsSpeedButtonClick();
    // By the file's extension: ".json" or ".csv" the runs since start-up as data,
    // anything else the report page's lines as text.
    void SaveResults(const std::string& path);
    void PrintSpeedButtonClick();
    // Prints the page in front on this printer: the chart, or the report as it
    // reads on the screen (8 points, the tab stops in points).
    void PrintPage(QPrinter& printer);
    void CopyChartToClipboardSpeedButtonClick();
    void ShowOptionsSpeedButtonClick();
    void HandleBatchMessage();

    // Runs a command through the guard (ignored while another one runs; its
    // failure shown in the error box), then paints its final state.
    void RunCommand(const std::function<void()>& command);

    // The one place where a failed command's message is shown.
    void ShowError(const std::string& message);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void BuildControls();
    void AnchorControls();
    void ConnectCommands();
    void FormCreate(const CaptionTexts& caption);

    ValidationInputLock LockInputForValidation();
    // Names the candidate a Validate all or Bench All starts on the progress line.
    void ShowCandidateProgress(int index);
    // The look of the window while a run goes on, until the result is destroyed.
    BusyLook LookBusy(bool validating);
    void ShowSelectedCandidate();
    // The other candidates' runs over the chart when the box is checked, none otherwise.
    void RefreshOverlay();
    // The selector's text changed: by a pick from its list or by typing.
    void SelectorChanged();
    void SpellAsItem();
    void FitSelectorList();
    void SetReportTabStops();
    void ShowReportFromItsNames();
    // The report's text option with its tab stops for a device of this resolution,
    // the stops' distances multiplied by scale.
    QTextOption ReportTextOption(double pixelsPerInch, double scale = 1) const;
    // Lays out the printed copy of the report with its font and tab stops made
    // scale times as large; returns the widest line's width in screen pixels.
    double LayOutPrintedReport(QTextDocument& page, double screenDpi, double scale) const;
    void CopyEditToClipboard(QLineEdit& edit);
    // Copy-on-click for one of the eight result edits that copy themselves.
    void CopyOnClick(Control edit);

    // Texts, progress and chart changes wait for the next paint, so that a
    // run's million updates cost what the paints cost.
    void ScheduleDeferred();
    // Brings the deferred changes to the controls.
    void ApplyDeferred();
    void PaintNow();

    // The item index of the options window's "Sort Report By", -1 for none.
    int SortReportByItemIndex() const;
    // The workers of Validate and Validate all: --jobs, else the options window's setting.
    int ValidationWorkers() const;

    // An edit and the text it is to show at the next paint.
    struct EditField {
        QLineEdit* widget = nullptr;
        std::string pending;
        bool dirty = false;
        bool hasHint = false;
        // The repaint request for which the text last changed.
        int64_t changedForRequest = -2;
    };
    void ShowWholeTextIfCut(EditField& field);
    EditField& FieldFor(Control edit);
    const EditField& FieldFor(Control edit) const;
    int SeriesNumber(Control series) const;

    QWidget* Panel1;
    QToolButton* SaveTestResultsSpeedButton;
    QToolButton* PrintSpeedButton;
    QToolButton* ShowOptionsSpeedButton;
    QToolButton* CopyChartToClipboardSpeedButton;
    QComboBox* FunctionSelectComboBox;
    QTabWidget* PageControl;
    QWidget* GraphTabSheet;
    QWidget* ReportTabSheet;
    WorkloadsPage* WorkloadsTabSheet;
    BarChart* Chart1;
    QCheckBox* OverlayCheckBox;  // not in the designed window; unchecked it changes nothing
    QPlainTextEdit* ReportRichEdit;
    std::map<Control, EditField> edits_;
    std::vector<EditField*> dirtyEdits_;
    std::map<Control, QToolButton*> subBenchmarkButtons_;
    QPushButton* BenchmarkButton;
    QPushButton* BenchmarkTwiceButton;
    QPushButton* BenchThreeTimesButton;
    QPushButton* BenchmarkAllButton;
    QPushButton* ValidateButton;
    QPushButton* ValidateAllButton;
    QPushButton* CloseBitBtn;
    SmoothProgressBar* ProgressBar1;
    QStatusBar* StatusBar1;

    // How a control follows the window beyond its designed size.
    struct Anchor {
        QWidget* widget;
        QRect designed;
        bool right, down, wider, taller;
    };
    std::vector<Anchor> anchors_;

    TOptionsForm* options_ = nullptr;
    AppState state_;
    std::vector<std::string> parameters_;
    RunSettings settings_;
    std::optional<ConsoleView> console_;  // the status and progress on settings_.progress
    report::RunRecorder recorder_;  // the runs since start-up, for Save as JSON or CSV
    CommandGuard commands_;
    RepaintThrottle throttle_;
    // Something new to read since the last repaint request; the requests so far.
    bool news_ = false;
    int64_t repaintRequests_ = 0;
    bool closeRequested_ = false;
    std::optional<CloseDeadline> closeDeadline_;  // from a close during a run to its end
    bool typedTextPending_ = false;
    bool typedDuringRun_ = false;

    // The widest name on the report page, in points, as its tab stops have it.
    double reportNamePoints_ = 0;
    bool reportTabStopsSet_ = false;

    int progressMin_ = 0;
    int progressMax_ = 100;
    int progressPosition_ = 0;
    bool progressChanged_ = false;
    bool deferredScheduled_ = false;
};

}  // namespace ostrel
