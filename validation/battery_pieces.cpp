// SPDX-License-Identifier: Apache-2.0
#include "validation/battery_pieces.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>

#include "validation/battery_steps.h"

namespace ostrel {

namespace {

// A worker's view: keeps what a failure shows, drops the rest, and is where a
// piece hears that it is to stop.
class PieceView : public MainView {
  public:
    explicit PieceView(const std::function<bool()>& shouldStop) : shouldStop_(shouldStop) {}

    ViewEffects effects;

    // Later texts replace earlier ones, so a failure carries the last size started. Texts for
    // other controls, such as the run time, are dropped.
    void SetEditText(Control edit, const std::string& text) override {
        if (edit == Control::ErrorEdit) effects.errorText = text;
        if (edit == Control::ArraySizeLabeledEdit) effects.arraySizeText = text;
    }
    std::string EditText(Control) const override { return {}; }
    void SetErrorEditColour(Rgb colour) override { effects.errorColour = colour; }
    void SetStatusText(const std::string&) override {}
    void SetProgressMin(int value) override { effects.progressMin = value; }
    void SetProgressMax(int value) override { effects.progressMax = value; }
    void SetProgressPosition(int value) override { effects.progressPosition = value; }
    void ClearReport() override {}
    void AddReportLine(const std::string&) override {}
    int ReportLineCount() const override { return 0; }
    std::string ReportLine(int) const override { return {}; }
    void ExchangeReportLines(int, int) override {}
    int SelectorItemCount() const override { return 0; }
    std::string SelectorItemText(int) const override { return {}; }
    void SelectSelectorItem(int) override {}
    int SelectorIndex() const override { return -1; }
    std::string SelectorText() const override { return {}; }
    void ShowPage(Control) override {}
    void SetButtonCaption(Control, const std::string&) override {}
    void ClearSeries(Control) override {}
    void AddSeriesPoint(Control, double, double, Rgb) override {}
    void SetBottomAxisMaximum(double) override {}
    void SetChartTitle(const std::string&) override {}
    // Throwing from here unwinds the test in progress, which needs no stop check of its own beyond
    // its usual repaint calls.
    void RepaintNow() override {
        if (shouldStop_()) throw PieceStopped{};
    }
    void ProcessMessages() override { RepaintNow(); }

  private:
    // Only a reference: the function must outlive the view. RunPiece keeps to this, as its view is
    // a local and the function is its caller's argument.
    const std::function<bool()>& shouldStop_;
};

BatteryPiece PieceOf(int step, CountRange part) {
    const BatteryStep& battery = BatterySteps()[static_cast<size_t>(step)];
    BatteryPiece piece;
    piece.segments.push_back({step, part});
    piece.usesRunBuffers = battery.usesRunBuffers;
    // Both ends of a range count, so {1, 100} is 100 sizes. For other steps arraySizes stays 0.
    if (battery.arrayCopy) piece.arraySizes = part.last - part.first + 1;
    return piece;
}

}  // namespace

std::vector<BatteryPiece> BatteryPieces(const ValidationLimits& limits) {
    const auto steps = BatterySteps();
    std::vector<BatteryPiece> pieces;
    std::vector<CountRange> arrayParts;
    for (size_t i = 0; i < steps.size(); ++i) {
        const int step = static_cast<int>(i);
        std::vector<CountRange> parts = steps[i].parts(limits);
        // The array copy's ranges are held back, because the first of them joins the piece with
        // the trivial calls instead of getting its own.
        if (step == ArrayCopyStep()) {
            arrayParts = std::move(parts);
            continue;
        }
        for (const CountRange part : parts) pieces.push_back(PieceOf(step, part));
    }
    // The trivial calls can leave stray bytes in the buffers that the array copy's
    // first sizes find, so its first range runs after them on the same buffers.
    for (BatteryPiece& piece : pieces) {
        // PieceOf gives each piece one segment, so front() exists. With an arrayCopySize of 0
        // there are no ranges, and the trivial calls stay alone.
        if (piece.segments.front().step != TrivialCasesStep() || arrayParts.empty()) continue;
        // Appended behind the trivial calls, so First() still gives their place and the piece
        // sorts at step 5, not 12.
        piece.segments.push_back({ArrayCopyStep(), arrayParts.front()});
        piece.arraySizes = arrayParts.front().last - arrayParts.front().first + 1;
        // Removed here so that the loop below does not run the same range a second time.
        arrayParts.erase(arrayParts.begin());
        break;
    }
    // With three ranges, the second and third become pieces of their own here. They land behind
    // the page edges, step 13, until the sort moves step 12 before them.
    for (const CountRange part : arrayParts) pieces.push_back(PieceOf(ArrayCopyStep(), part));
    // The steps after the array copy came before its ranges.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const BatteryPiece& a, const BatteryPiece& b) { return a.First() < b.First(); });
    return pieces;
}

// Fields the piece never set leave the view as it is. Only the last value of each was kept, so
// this restores the final state, not the sequence of changes; the bar's range is set before its
// position.
void ViewEffects::ApplyTo(MainView& view) const {
    if (progressMax) view.SetProgressMax(*progressMax);
    if (progressMin) view.SetProgressMin(*progressMin);
    if (progressPosition) view.SetProgressPosition(*progressPosition);
    if (arraySizeText) view.SetEditText(Control::ArraySizeLabeledEdit, *arraySizeText);
    if (errorColour) view.SetErrorEditColour(*errorColour);
    if (errorText) view.SetEditText(Control::ErrorEdit, *errorText);
}

std::optional<PieceFailure> RunPiece(const BatteryPiece& piece, RunBuffers& buffers,
                                     const ValidationLimits& limits,
                                     const std::function<bool()>& shouldStop) {
    // The buffers as a run starts them; every size of the array copy is then
    // judged on what the sequential run would have there.
    if (piece.usesRunBuffers) {
        // The source is cleared too, since the report of a stray byte shows the source's byte at
        // that position.
        std::memset(buffers.source.data(), 0, buffers.source.size());
        // Buffers may come from an earlier piece. Had that one ended at size 500, a range starting
        // at size 100 would find its old bytes from position 100 on and blame the candidate.
        std::memset(buffers.dest.data(), 0, buffers.dest.size());
    }
    PieceView view(shouldStop);
    // The start time is the piece's own, not the run's. It only feeds the run time text, which
    // PieceView drops.
    BatteryContext context{view, buffers, limits, std::chrono::steady_clock::now()};
    for (const PieceSegment& segment : piece.segments) {
        std::string message;
        try {
            // A segment that passes goes on to the next one on the same buffers, which are not
            // cleared in between. The code after the handlers is reached only by a failure.
            RunBatteryStep(context, BatterySteps()[static_cast<size_t>(segment.step)], segment.part);
            continue;
        } catch (const std::exception& error) {
            message = error.what();
        } catch (const PieceStopped&) {
            // Must stand before the catch-all, which would otherwise report a requested stop as
            // the candidate's failure.
            throw;
        } catch (const RunCancelled&) {
            throw;
        } catch (...) {
            message = "Unknown exception";
        }
        // The position is the start of the part, not the unit that failed: a range {101, 200}
        // failing at size 150 gives step 12, unit 101. Parts of a step do not overlap, so this
        // still orders failures. Later segments are not run.
        return PieceFailure{{segment.step, segment.part.first}, std::move(message), view.effects};
    }
    return std::nullopt;
}

}  // namespace ostrel
