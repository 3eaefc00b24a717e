// SPDX-License-Identifier: Apache-2.0
#include "ui/main_form.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QCompleter>
#include <QGroupBox>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <stdexcept>

#include "app/clear_results.h"
#include "app/registry.h"
#include "ui/chart_overlay.h"
#include "ui/designed_look.h"
#include "ui/report_tab_stops.h"

namespace ostrel {

namespace {

constexpr QSize kClientSize{818, 657};
constexpr int kPanelHeight = 41;
constexpr int kStatusBarHeight = 19;
constexpr int kSelectorDropDownCount = 35;

// Labels above the edits of the two result groups start at the group's inner
// margin, so that the longest one, "NoOfMBytesPerSecAverage", stays inside.
constexpr int kGroupLabelLeft = 8;

constexpr const char* kCopyHint = "Click and text is copied to clipboard";

// A result edit that copies itself to the clipboard when clicked.
class CopyOnClickEdit : public QLineEdit {
  public:
    CopyOnClickEdit(QWidget* parent, std::function<void()> clicked)
        : QLineEdit(parent), clicked_(std::move(clicked)) {}

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QLineEdit::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            clicked_();
    }

  private:
    std::function<void()> clicked_;
};

// The display's pace, 60 paints a second where the screen does not say.
RepaintThrottle::Clock::duration PaintInterval() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double rate =
        screen != nullptr && screen->refreshRate() >= 1 ? screen->refreshRate() : 60;
    return std::chrono::duration_cast<RepaintThrottle::Clock::duration>(
        std::chrono::duration<double>(1 / rate));
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, QRect geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

QToolButton* MakeSpeedButton(QWidget* parent, const char* name, QRect geometry) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(16, 16));
    return button;
}

// A picture from the icon theme (its full-colour or its symbolic form), or
// Qt's own where the theme has none. Without a desktop the theme is hicolor,
// which has no such pictures; Adwaita often is there all the same.
QIcon ToolIcon(const QWidget& widget, const QString& themeName, QStyle::StandardPixmap fallback) {
    if (QIcon::fallbackThemeName() == "hicolor") QIcon::setFallbackThemeName("Adwaita");
    for (const QString& name : {themeName, themeName + "-symbolic"})
        if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
    return widget.style()->standardIcon(fallback);
}

// The caption sits on the frame's top line, as the designed positions of the
// labels inside assume; the style's own caption stands above the frame and
// pushes the line onto the first label.
constexpr const char* kGroupLook =
    "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
    "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }";

QGroupBox* MakeGroup(QWidget* parent, const char* name, const char* caption, QRect geometry) {
    auto* group = new QGroupBox(caption, parent);
    group->setObjectName(name);
    group->setGeometry(geometry);
    return group;
}

}  // namespace

TMainForm::TMainForm(const CaptionTexts& caption, AppState state,
                     std::vector<std::string> parameters, RunSettings settings)
    : state_(std::move(state)),
      parameters_(std::move(parameters)),
      settings_(std::move(settings)),
      // A run that fails after the window was closed during it closes it, without a box.
      commands_(
          [this](const std::string& message) {
              if (closeRequested_)
                  close();
              else
                  ShowError(message);
          },
          [this] { close(); }),
      throttle_(PaintInterval()) {
    settings_.bench.listeners = recorder_.Listeners();
    if (settings_.progress != nullptr) console_.emplace(settings_.progress);
    settings_.bench.listeners.runEnded = [this, record = settings_.bench.listeners.runEnded](
                                             const MeasuredRun* run) {
        record(run);
        if (OverlayCheckBox->isChecked()) RefreshOverlay();
    };
    // The report line and the logs keep a failed run's plain "Failed"; the status
    // bar tells why, after the status the run left.
    settings_.bench.listeners.runFailed = [this, recorded = settings_.bench.listeners.runFailed](
                                              const std::string& reason) {
        recorded(reason);  // the reason in the saved JSON's error entry
        SetStatusText(StatusBar1->currentMessage().toStdString() + ": " + reason);
    };
    BuildControls();
    AnchorControls();
    ConnectCommands();
    FormCreate(caption);
}

TMainForm::~TMainForm() {
    // Destroying the selector takes its focus away, which lets it settle its
    // text; nothing of this window may answer then.
    FunctionSelectComboBox->disconnect(this);
    FunctionSelectComboBox->lineEdit()->disconnect(this);
}

void TMainForm::BuildControls() {
    setObjectName("MainForm");
    setWindowTitle(kDesignedCaption);
    setFont(DesignedFont());
    resize(kClientSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The first button made is the first in tab order and has the focus.
    BenchmarkButton = MakeButton(this, "BenchmarkButton", "Benchmark", {688, 361, 81, 33});
    BenchmarkTwiceButton =
        MakeButton(this, "BenchmarkTwiceButton", "Bench Twice", {688, 400, 81, 25});
    BenchThreeTimesButton =
        MakeButton(this, "BenchThreeTimesButton", "Bench 3 Times", {688, 432, 81, 25});
    BenchmarkAllButton = MakeButton(this, "BenchmarkAllButton", "Bench All", {688, 464, 81, 25});
    BenchmarkAllButton->setToolTip("Benchmark All");
    ValidateButton = MakeButton(this, "ValidateButton", "Validate", {488, 403, 97, 41});
    ValidateAllButton = MakeButton(this, "ValidateAllButton", "Validate all", {488, 465, 97, 25});
    BenchmarkButton->setFocus();

    auto edit = [this](QWidget* parent, Control control, const char* name, QRect geometry,
                       const char* hint = nullptr, bool copyOnClick = false) {
        QLineEdit* field =
            copyOnClick ? new CopyOnClickEdit(parent, [this, control] { CopyOnClick(control); })
                        : new QLineEdit(parent);
        field->setObjectName(name);
        field->setGeometry(geometry);
        UseTooltipColours(*field);
        if (hint != nullptr) field->setToolTip(hint);
        edits_[control].widget = field;
        edits_[control].hasHint = hint != nullptr;
        return field;
    };

    // Tool panel
    auto* panel = new QFrame(this);
    panel->setObjectName("Panel1");
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(0, 0, kClientSize.width(), kPanelHeight);
    Panel1 = panel;
    SaveTestResultsSpeedButton =
        MakeSpeedButton(Panel1, "SaveTestResultsSpeedButton", {16, 8, 23, 22});
    SaveTestResultsSpeedButton->setToolTip("Save Text or Report");
    SaveTestResultsSpeedButton->setIcon(
        ToolIcon(*this, "document-save", QStyle::SP_DialogSaveButton));
    PrintSpeedButton = MakeSpeedButton(Panel1, "PrintSpeedButton", {48, 8, 23, 22});
    PrintSpeedButton->setToolTip("Print Text or Report");
    PrintSpeedButton->setIcon(ToolIcon(*this, "document-print", QStyle::SP_FileDialogContentsView));
    ShowOptionsSpeedButton = MakeSpeedButton(Panel1, "ShowOptionsSpeedButton", {80, 8, 23, 22});
    ShowOptionsSpeedButton->setIcon(
        ToolIcon(*this, "preferences-system", QStyle::SP_FileDialogDetailedView));
    CopyChartToClipboardSpeedButton =
        MakeSpeedButton(Panel1, "CopyChartToClipboardSpeedButton", {112, 8, 23, 22});
    CopyChartToClipboardSpeedButton->setToolTip("Copy Chart to Clipboard");
    CopyChartToClipboardSpeedButton->setIcon(
        ToolIcon(*this, "edit-paste", QStyle::SP_FileDialogNewFolder));
    MakeLabel(Panel1, "Label17", "Function", 432, 16);
    FunctionSelectComboBox = new QComboBox(Panel1);
    FunctionSelectComboBox->setObjectName("FunctionSelectComboBox");
    FunctionSelectComboBox->setGeometry(480, 8, 145, 21);
    FunctionSelectComboBox->setEditable(true);
    FunctionSelectComboBox->setInsertPolicy(QComboBox::NoInsert);
    FunctionSelectComboBox->setMaxVisibleItems(kSelectorDropDownCount);
    FunctionSelectComboBox->setToolTip("Select function to validate and benchmark");
    for (const Candidate& candidate : Candidates())
        FunctionSelectComboBox->addItem(QString::fromUtf8(
            candidate.name.data(), static_cast<qsizetype>(candidate.name.size())));
    // Typing completes inline to the first name that begins with what was typed
    // (case ignored), so that a name typed by hand selects its candidate.
    FunctionSelectComboBox->completer()->setCompletionMode(QCompleter::InlineCompletion);
    FitSelectorList();

    // Results of one measurement
    QGroupBox* run = MakeGroup(this, "RunResultsGroupBox", "Run Results", {8, 48, 153, 233});
    MakeLabel(run, "Label1", "Runtime", kGroupLabelLeft, 16);
    edit(run, Control::RunTimeEdit, "RunTimeEdit", {16, 32, 121, 21});
    MakeLabel(run, "Label2", "NoOfMBytesPerSec", kGroupLabelLeft, 56);
    edit(run, Control::NoOfMBytesPerSecEdit, "NoOfMBytesPerSecEdit", {16, 72, 121, 21});
    MakeLabel(run, "ArraySizeLabeledEditLabel", "ArraySize [B]", kGroupLabelLeft, 96);
    edit(run, Control::ArraySizeLabeledEdit, "ArraySizeLabeledEdit", {16, 112, 121, 21});
    MakeLabel(run, "Label3", "AddressSource", kGroupLabelLeft, 144);
    edit(run, Control::AddressSourceEdit, "AddressSourceEdit", {16, 160, 121, 21});
    MakeLabel(run, "Label4", "AddressDest", kGroupLabelLeft, 184);
    edit(run, Control::AddressDestEdit, "AddressDestEdit", {16, 200, 121, 21});

    // Statistics of one sub-benchmark
    QGroupBox* statistics =
        MakeGroup(this, "RunStatisticsGroupBox", "Run Statistics", {8, 288, 153, 185});
    MakeLabel(statistics, "Label5", "NoOfMBytesPerSecTotal", kGroupLabelLeft, 16);
    edit(statistics, Control::NoOfMBytesPerSecTotalEdit, "NoOfMBytesPerSecTotalEdit",
         {16, 32, 121, 21});
    MakeLabel(statistics, "Label6", "NoOfMBytesPerSecMin", kGroupLabelLeft, 56);
    edit(statistics, Control::NoOfMBytesPerSecMinEdit, "NoOfMBytesPerSecMinEdit",
         {16, 72, 121, 21});
    MakeLabel(statistics, "Label9", "NoOfMBytesPerSecMax", kGroupLabelLeft, 96);
    edit(statistics, Control::NoOfMBytesPerSecMaxEdit, "NoOfMBytesPerSecMaxEdit",
         {16, 112, 121, 21});
    MakeLabel(statistics, "Label10", "NoOfMBytesPerSecAverage", kGroupLabelLeft, 136);
    edit(statistics, Control::NoOfMBytesPerSecAverageEdit, "NoOfMBytesPerSecAverageEdit",
         {16, 152, 121, 21}, nullptr, true);

    // Chart and report
    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    PageControl->setGeometry(168, 48, 489, 313);
    GraphTabSheet = new QWidget;
    GraphTabSheet->setObjectName("GraphTabSheet");
    PageControl->addTab(GraphTabSheet, "Graph");
    ReportTabSheet = new QWidget;
    ReportTabSheet->setObjectName("ReportTabSheet");
    PageControl->addTab(ReportTabSheet, "Report");
    WorkloadsTabSheet = new WorkloadsPage;
    PageControl->addTab(WorkloadsTabSheet, "Workloads");
    Chart1 = new BarChart(GraphTabSheet, 4);
    Chart1->setObjectName("Chart1");
    Chart1->setGeometry(8, 8, 465, 273);
    Chart1->xAxis->setLabel("Array size [bytes]");
    Chart1->yAxis->setLabel("Throughput [MB/s]");
    OverlayCheckBox = new QCheckBox("Show the other candidates' runs as lines", this);
    OverlayCheckBox->setObjectName("OverlayCheckBox");
    OverlayCheckBox->setGeometry(176, 366, 290, 17);
    ReportRichEdit = new QPlainTextEdit(ReportTabSheet);
    ReportRichEdit->setObjectName("ReportRichEdit");
    ReportRichEdit->setGeometry(8, 8, 465, 265);
    ReportRichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ReportRichEdit->setTabChangesFocus(false);
    // Long names scroll sideways; a wrapped line would look like two report lines.
    ReportRichEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    UseTooltipColours(*ReportRichEdit);

    // Weighted results of the last benchmark
    QGroupBox* benchmark = MakeGroup(this, "BenchmarkResultsGroupBox", "", {664, 48, 145, 257});
    const struct {
        Control edit;
        const char* editName;
        const char* label;
        const char* buttonName;
        const char* hint;
    } subBenchmarks[] = {
        {Control::SubBenchmark1Edit, "SubBenchmark1Edit", "Sub Benchmark 1",
         "SubBenchmark1SpeedButton", kCopyHint},
        {Control::SubBenchmark2Edit, "SubBenchmark2Edit", "Sub Benchmark 2",
         "SubBenchmark2SpeedButton", kCopyHint},
        {Control::SubBenchmark3Edit, "SubBenchmark3Edit", "Sub Benchmark 3",
         "SubBenchmark3SpeedButton", kCopyHint},
        {Control::SubBenchmark4Edit, "SubBenchmark4Edit", "Sub Benchmark 4",
         "SubBenchmark4SpeedButton", nullptr},
        {Control::SubBenchmark5Edit, "SubBenchmark5Edit", "Sub Benchmark 5",
         "SubBenchmark5SpeedButton", nullptr},
    };
    int top = 24;
    for (const auto& sub : subBenchmarks) {
        MakeLabel(benchmark, "", sub.label, 8, top - 15);
        edit(benchmark, sub.edit, sub.editName, {8, top, 89, 21}, sub.hint, true);
        subBenchmarkButtons_[sub.edit] =
            MakeSpeedButton(benchmark, sub.buttonName, {104, top, 23, 22});
        top += 40;
    }
    MakeLabel(benchmark, "Label11", "Benchmark", 8, 209);
    edit(benchmark, Control::BenchmarkEdit, "BenchmarkEdit", {8, 224, 121, 21}, kCopyHint, true);

    // Right column and centre
    MakeLabel(this, "Label13", "Best Benchmark", 672, 312);
    edit(this, Control::BestBenchmarkEdit, "BestBenchmarkEdit", {672, 328, 121, 21}, kCopyHint,
         true);
    edit(this, Control::ErrorEdit, "ErrorEdit", {472, 376, 121, 21});

    // Bottom area
    MakeLabel(this, "Label7", "Array Size", 16, 480);
    edit(this, Control::SummedArraySizeEdit, "SummedArraySizeEdit", {16, 496, 785, 21});
    MakeLabel(this, "Label8", "MB/sec", 16, 520);
    edit(this, Control::SummedNoOfMBytesPerSecEdit, "SummedNoOfMBytesPerSecEdit",
         {16, 536, 785, 21});
    MakeLabel(this, "Label12", "Benchmarks", 16, 560);
    edit(this, Control::AllBenchmarkEdit, "AllBenchmarkEdit", {16, 576, 785, 21});
    ProgressBar1 = new SmoothProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setGeometry(16, 608, 681, 16);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->SetPosition(progressMin_, progressMax_, progressPosition_);
    CloseBitBtn = MakeCloseButton(this);
    CloseBitBtn->setGeometry(720, 608, 75, 25);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setGeometry(0, kClientSize.height() - kStatusBarHeight, kClientSize.width(),
                            kStatusBarHeight);

    // Once the groups are filled: a control made inside a group that has a style
    // sheet already takes the application's font, not the window's.
    for (QGroupBox* group : findChildren<QGroupBox*>()) group->setStyleSheet(kGroupLook);
    // Enter and keypad Enter press the focused button, as Space does.
    for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(true);
    // The focus frame shows from the start, not only once a key has moved it.
    setAttribute(Qt::WA_KeyboardFocusChange);
}

// The file names, CacheSizeBytes and the empty LogLines come with the state.
void TMainForm::FormCreate(const CaptionTexts& caption) {
    ClearResults(*this);
    ClearReport();
    SetReportTabStops();
    connect(ReportRichEdit->document(), &QTextDocument::contentsChanged, this,
            &TMainForm::SetReportTabStops);
    SelectSelectorItem(0);
    FunctionSelectComboBoxChange();
    setWindowTitle(QString::fromStdString(MainCaption(caption)));
    // Batch mode: the run starts once the window is shown and the event loop runs.
    if (!parameters_.empty())
        QMetaObject::invokeMethod(this, &TMainForm::HandleBatchMessage, Qt::QueuedConnection);
}

QTextOption TMainForm::ReportTextOption(double pixelsPerInch, double scale) const {
    QTextOption option = ReportRichEdit->document()->defaultTextOption();
    QList<QTextOption::Tab> tabs;
    for (double points : ReportTabStopsPoints(reportNamePoints_))
        tabs.append(QTextOption::Tab(points * scale * pixelsPerInch / 72, QTextOption::LeftTab));
    option.setTabs(tabs);
    return option;
}

// The stops follow the widest name of the report's lines, in the screen's font
// and in the printed one.
void TMainForm::SetReportTabStops() {
    const double namePoints =
        WidestNamePoints(*ReportRichEdit->document(), {ReportRichEdit->font(), PrintedFont()},
                         ReportRichEdit->logicalDpiX());
    if (reportTabStopsSet_ &&
        ReportTabStopsPoints(namePoints) == ReportTabStopsPoints(reportNamePoints_))
        return;
    reportTabStopsSet_ = true;
    reportNamePoints_ = namePoints;
    ReportRichEdit->document()->setDefaultTextOption(
        ReportTextOption(ReportRichEdit->logicalDpiX()));
}

// The list opens as wide as its longest name, so that long names which differ only in
// the middle stay apart; a name wider than the screen is cut at its end, and every
// item's tooltip is its whole name.
void TMainForm::FitSelectorList() {
    QAbstractItemView& list = *FunctionSelectComboBox->view();
    list.setTextElideMode(Qt::ElideRight);
    for (int i = 0; i < FunctionSelectComboBox->count(); ++i)
        FunctionSelectComboBox->setItemData(i, FunctionSelectComboBox->itemText(i), Qt::ToolTipRole);
    list.setMinimumWidth(list.sizeHintForColumn(0) + 2 * list.frameWidth() +
                         list.style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void TMainForm::FunctionSelectComboBoxChange() {
    ClearResults(*this);
    try {
        SelectMoveFunction(SelectorIndex());
        if (OverlayCheckBox->isChecked()) RefreshOverlay();
    } catch (const std::exception&) {
        // The selection stays; so must the name shown, which report lines carry.
        ShowSelectedCandidate();
        throw;
    }
}

void TMainForm::RefreshOverlay() {
    Chart1->SetOverlay(OverlayCheckBox->isChecked() ? OverlayLines(recorder_.Data(), SelectorText())
                                                   : std::vector<BarChart::Line>{});
}

void TMainForm::ShowSelectedCandidate() {
    const auto selected =
        std::find_if(Candidates().begin(), Candidates().end(),
                     [](const Candidate& c) { return c.routine == CurrentMoveFunction; });
    if (selected != Candidates().end())
        SelectSelectorItem(static_cast<int>(selected - Candidates().begin()));
}

// Extra room goes to the chart and the report: the page control grows, what
// stands right of its middle moves right, what stands below it moves down, and
// the rows wider than it grow with the window. The designed size is the least.
void TMainForm::AnchorControls() {
    setMinimumSize(kClientSize);
    const QRect page = PageControl->geometry();
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child == Panel1 || child == StatusBar1) continue;
        const QRect designed = child->geometry();
        if (child == PageControl) {
            anchors_.push_back({child, designed, false, false, true, true});
            continue;
        }
        anchors_.push_back({child, designed, designed.left() >= page.center().x(),
                            designed.top() > page.bottom(), designed.width() > page.width(),
                            false});
    }
    for (QWidget* inPage : {static_cast<QWidget*>(Chart1), static_cast<QWidget*>(ReportRichEdit)})
        anchors_.push_back({inPage, inPage->geometry(), false, false, true, true});
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Panel1->resize(width(), kPanelHeight);
    StatusBar1->setGeometry(0, height() - kStatusBarHeight, width(), kStatusBarHeight);
    const int extraWidth = std::max(0, width() - kClientSize.width());
    const int extraHeight = std::max(0, height() - kClientSize.height());
    for (const Anchor& anchor : anchors_) {
        QRect place = anchor.designed.translated(anchor.right ? extraWidth : 0,
                                                 anchor.down ? extraHeight : 0);
        if (anchor.wider) place.setWidth(place.width() + extraWidth);
        if (anchor.taller) place.setHeight(place.height() + extraHeight);
        anchor.widget->setGeometry(place);
    }
}

}  // namespace ostrel
