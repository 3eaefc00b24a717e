// SPDX-License-Identifier: Apache-2.0
// The Workloads page's command: the selected candidate over the default mixes and levels.
#include <algorithm>
#include <filesystem>

#include "app/registry.h"
#include "platform/data_folder.h"
#include "report/diagnostic.h"
#include "ui/main_form.h"
#include "workload/mix_catalog.h"

namespace ostrel {

// Assembles a workload plan, runs the selected candidate over it and hands the result to the page
// and the recorder. The plan takes the shipped mixes whose names are among the defaults, and notes
// gather on the way so that the page can show them. A missing move function or an empty plan
// throws before anything runs. While the run lasts, its callback feeds the status line and the
// progress bar and lets the window process its messages.
void TMainForm::WorkloadsButtonClick() {
    PageControl->setCurrentWidget(WorkloadsTabSheet);
    const std::string candidate = SelectorText();
    const MoveFunction move = CurrentMoveFunction;
    if (move == nullptr) throw std::runtime_error("Invalid function");

    std::vector<std::string> notes;
    const std::string folder = settings_.dataFolder.empty() ? DataFolder() : settings_.dataFolder;
    std::vector<Diagnostic> diagnostics;
    workload::WorkloadPlan plan;
    if (folder.empty())
        notes.push_back("No data folder found: no mixes to run.");
    else
        for (workload::SizeMix& mix : workload::ReadShippedMixes(folder, diagnostics))
            if (std::ranges::count(workload::DefaultMixNames(), mix.name) > 0)
                plan.mixes.push_back(std::move(mix));
    for (const Diagnostic& diagnostic : diagnostics) notes.push_back(DiagnosticText(diagnostic));
    // The notes go to the page before the throw, since they hold the diagnostics that tell why no
    // mix was read.
    if (plan.mixes.empty()) {
        WorkloadsTabSheet->ShowText(notes);
        throw std::runtime_error("No size mix could be read");
    }
    plan.levels = settings_.workloadLevels.empty() ? workload::HostLevels() : settings_.workloadLevels;
    notes.push_back("Seed " + std::to_string(plan.seed) + ", " + std::to_string(plan.mixes.size()) +
                    (plan.mixes.size() == 1 ? " mix." : " mixes."));
    // The page shows each file relative to the data folder, worked out from the text of the paths
    // alone: /d/mixes/a.txt under /d becomes mixes/a.txt.
    std::vector<WorkloadsPage::MixInfo> mixes;
    for (const workload::SizeMix& mix : plan.mixes)
        mixes.push_back({mix.name,
                         std::filesystem::path(mix.file).lexically_relative(folder).string(),
                         mix.MeanSize()});
    WorkloadsTabSheet->SetMixes(mixes);

    SetStatusText("Running Workloads");
    SetProgressMin(0);
    SetProgressPosition(0);
    std::vector<report::WorkloadRun> runs = workload::RunWorkloads(
        plan, {{candidate, move}}, settings_.bench, settings_.workloads,
        [this](const std::string& text, int64_t done, int64_t total) {
            SetProgressMax(static_cast<int>(total));
            SetProgressPosition(static_cast<int>(done));
            if (!text.empty()) SetStatusText("Running Workloads: " + text);
            RepaintNow();
            ProcessMessages();
        });
    // The plan ran for one candidate, so the first run is the one wanted. Its repetition is
    // counted before the run joins the recorder below: the first run gets 0 and the third gets 2.
    report::WorkloadRun& run = runs.front();
    // Runs of one candidate since start-up are its repetitions.
    run.repetition = static_cast<int>(std::ranges::count(recorder_.Data().workloads, candidate,
                                                         &report::WorkloadRun::candidate));
    WorkloadsTabSheet->AddRun(run, notes);
    recorder_.Data().workloadSeed = plan.seed;
    recorder_.Data().workloads.push_back(run);
    SetStatusText(run.failed ? "Stopped on exception" : "Finished");
}

}  // namespace ostrel
