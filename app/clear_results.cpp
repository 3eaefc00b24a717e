// SPDX-License-Identifier: Apache-2.0
#include "app/clear_results.h"

namespace ostrel {

// Blanks what an earlier run left on the view, series first, then field texts, then the chart
// title, through calls on the view alone and without state of its own, so a repeated call is
// harmless here.
void ClearResults(MainView& view) {
    for (Control series : {Control::Series1, Control::Series2, Control::Series3, Control::Series5})
        view.ClearSeries(series);
    // Only the text goes. The list is written out by hand, so a result field missing from it keeps
    // its old text.
    for (Control edit :
         {Control::SummedNoOfMBytesPerSecEdit, Control::SummedArraySizeEdit,
          Control::NoOfMBytesPerSecTotalEdit, Control::NoOfMBytesPerSecMinEdit,
          Control::NoOfMBytesPerSecMaxEdit, Control::NoOfMBytesPerSecAverageEdit, Control::ErrorEdit,
          Control::NoOfMBytesPerSecEdit, Control::RunTimeEdit, Control::AddressSourceEdit,
          Control::AddressDestEdit, Control::ArraySizeLabeledEdit, Control::SubBenchmark1Edit,
          Control::SubBenchmark2Edit, Control::SubBenchmark3Edit, Control::SubBenchmark4Edit,
          Control::SubBenchmark5Edit, Control::BenchmarkEdit, Control::BestBenchmarkEdit,
          Control::AllBenchmarkEdit})
        view.SetEditText(edit, "");
    view.SetChartTitle("");
}

}  // namespace ostrel
