// SPDX-License-Identifier: Apache-2.0
#pragma once
// The window seam: validation and benchmarking reach the main window only
// through these operations, so they run and are tested without a display.
#include <cstdint>
#include <string>

namespace ostrel {

struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    friend bool operator==(Rgb, Rgb) = default;
};

inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kGreen{0, 128, 0};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kMaroon{128, 0, 0};

// The main window's controls, by their own names.
enum class Control {
    // Run results
    RunTimeEdit,
    NoOfMBytesPerSecEdit,
    ArraySizeLabeledEdit,
    AddressSourceEdit,
    AddressDestEdit,
    // Run statistics
    NoOfMBytesPerSecTotalEdit,
    NoOfMBytesPerSecMinEdit,
    NoOfMBytesPerSecMaxEdit,
    NoOfMBytesPerSecAverageEdit,
    // Benchmark results
    SubBenchmark1Edit,
    SubBenchmark2Edit,
    SubBenchmark3Edit,
    SubBenchmark4Edit,
    SubBenchmark5Edit,
    BenchmarkEdit,
    BestBenchmarkEdit,
    // Centre and bottom
    ErrorEdit,
    SummedArraySizeEdit,
    SummedNoOfMBytesPerSecEdit,
    AllBenchmarkEdit,
    // Buttons whose captions change
    ValidateAllButton,
    BenchmarkAllButton,
    // Chart series
    Series1,
    Series2,
    Series3,
    Series5,
    // Pages of PageControl
    GraphTabSheet,
    ReportTabSheet,
};

class MainView {
public:
    virtual ~MainView() = default;

    // Edits
    virtual void SetEditText(Control edit, const std::string& text) = 0;
    virtual std::string EditText(Control edit) const = 0;
    virtual void SetErrorEditColour(Rgb colour) = 0;

    // Status bar and progress bar
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void SetProgressMin(int value) = 0;
    virtual void SetProgressMax(int value) = 0;
    virtual void SetProgressPosition(int value) = 0;

    // Report page (ReportRichEdit)
    virtual void ClearReport() = 0;
    virtual void AddReportLine(const std::string& line) = 0;
    virtual int ReportLineCount() const = 0;
    virtual std::string ReportLine(int index) const = 0;
    virtual void ExchangeReportLines(int first, int second) = 0;

    // Selector (FunctionSelectComboBox)
    virtual int SelectorItemCount() const = 0;
    virtual std::string SelectorItemText(int index) const = 0;
    // Selects item index and shows its text; does not run the change handler.
    virtual void SelectSelectorItem(int index) = 0;
    // -1 when the text matches no item.
    virtual int SelectorIndex() const = 0;
    virtual std::string SelectorText() const = 0;

    virtual void ShowPage(Control page) = 0;
    virtual void SetButtonCaption(Control button, const std::string& caption) = 0;

    // Chart1
    virtual void ClearSeries(Control series) = 0;
    // A bar at x of height y with an empty label.
    virtual void AddSeriesPoint(Control series, double x, double y, Rgb colour) = 0;
    virtual void SetBottomAxisMaximum(double maximum) = 0;
    virtual void SetChartTitle(const std::string& title) = 0;

    // Paints the window now: what is new at once, repeated progress at the
    // display's pace. The window system's own requests are let through too
    // (covered parts redrawn, a close request); throws RunCancelled when the
    // window is being closed.
    virtual void RepaintNow() = 0;
    // Lets the message loop handle pending messages, input included. Throws
    // RunCancelled when the window is being closed.
    virtual void ProcessMessages() = 0;
};

// Thrown out of MainView::RepaintNow and ProcessMessages when the user closes the
// window during a run. Not a std::exception, so the runs' catch-all handlers that turn a
// candidate's failure into "Failed" must let it through (catch it first and rethrow).
struct RunCancelled {};

}  // namespace ostrel
