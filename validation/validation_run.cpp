#include "validation/validation_run.h"

#include <chrono>
#include <stdexcept>
#include <string>

#include "validation/array_copy_test.h"
#include "validation/overlap_tests.h"
#include "validation/page_edge_tests.h"
#include "validation/separate_copy_tests.h"

namespace ostrel {

namespace {

// Validate21 moves 256 blocks of 4 MiB per size, seconds with a slow
// candidate: the window is repainted after each size, so that it stays drawn
// and a close ends the run soon.
bool Validate21SizeBySize(MainView& view, const ValidationLimits& limits) {
    ValidationLimits oneSize = limits;
    for (int32_t size = limits.validate21.first; size <= limits.validate21.last; ++size) {
        oneSize.validate21 = {size, size};
        if (!Validate21(oneSize)) return false;
        view.RepaintNow();
    }
    return true;
}

struct SeparateCopyTest {
    const char* name;
    bool (*run)(MainView&, const ValidationLimits&);
};

constexpr SeparateCopyTest kSeparateCopyTests[] = {
    {"Validate17", [](MainView&, const ValidationLimits& limits) { return Validate17(limits); }},
    {"Validate18", [](MainView&, const ValidationLimits& limits) { return Validate18(limits); }},
    {"Validate19", [](MainView&, const ValidationLimits& limits) { return Validate19(limits); }},
    {"Validate20", [](MainView&, const ValidationLimits& limits) { return Validate20(limits); }},
    {"Validate21", Validate21SizeBySize},
};

struct OverlapTest {
    const char* status;
    bool (*run)(MainView&, const ValidationLimits&);
    const char* failure;
};

constexpr OverlapTest kOverlapTests[] = {
    {"Validating overlapped Byte case left", ValidateOverlappedByteLeft,
     "Move does not handle overlapped Byte case left"},
    {"Validating overlapped Byte case rigth", ValidateOverlappedByteRight,
     "Move does not handle overlapped Byte case rigth"},
    {"Validating overlapped Cardinal case left", ValidateOverlappedCardinalLeft,
     "Move does not handle overlapped Cardinal case left"},
    {"Validating overlapped Cardinal case rigth", ValidateOverlappedCardinalRight,
     "Move does not handle overlapped Cardinal case rigth"},
    {"Validating big overlapped Cardinal case left", ValidateBigOverlappedCardinalLeft,
     "Move does not handle overlapped Cardinal case left"},
    {"Validating big overlapped Cardinal case rigth", ValidateBigOverlappedCardinalRight,
     "Move does not handle overlapped Cardinal case rigth"},
};

}  // namespace

void ValidateButtonClick(MainView& view, const ValidationLimits& limits) {
    view.SetErrorEditColour(kGreen);
    view.SetEditText(Control::ErrorEdit, "");
    view.RepaintNow();
    const auto runStart = std::chrono::steady_clock::now();
    RunBuffers buffers;

    for (const SeparateCopyTest& test : kSeparateCopyTests) {
        view.SetStatusText(std::string(test.name) + " Running");
        view.RepaintNow();
        if (!test.run(view, limits)) throw std::runtime_error(std::string("Move does not pass ") + test.name);
    }

    ValidateTrivialCases(buffers, limits);

    for (const OverlapTest& test : kOverlapTests) {
        view.SetStatusText(test.status);
        if (!test.run(view, limits)) {
            view.SetErrorEditColour(kRed);
            throw std::runtime_error(test.failure);
        }
    }

    view.SetStatusText("Validating Array copy");
    ValidateArrayCopy(view, buffers, limits, runStart);

    // Beyond the battery: blocks flush against an inaccessible page.
    view.SetStatusText("Validating page edges");
    ValidatePageEdges(view, PageEdgeCounts(limits), {}, limits.callTimeLimit);
    view.SetStatusText("Finished");
}

}  // namespace ostrel
