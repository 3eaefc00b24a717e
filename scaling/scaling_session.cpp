// SPDX-License-Identifier: Apache-2.0
#include "scaling/scaling_session.h"

#include <algorithm>
#include <exception>

#include "app/candidate_worker.h"
#include "app/guarded_move.h"
#include "scaling/reference_kernels.h"

namespace ostrel::scaling {

namespace {

// Measures a plan of moves level by level and gathers the figures into one report. On each level
// the example copies go first, then the two kernels, then the candidates, and each move climbs the
// thread counts until one fails. A figure is taken in a worker process, comes back as bytes and is
// rebuilt here; a worker that fails becomes a failed point, so the run goes on. One session object
// carries the progress count through all levels.
std::string PointBytes(const ScalingPoint& point) {
    PayloadWriter out;
    out.Put(point.level).Put(point.threads).Put(point.plan).Put(point.mixBufferBytes).Put(point.failed);
    out.Text(point.message).Put(point.perThread.size());
    for (const ThreadFigures& figures : point.perThread) out.Put(figures);
    return out.Done();
}

// Takes the fields in the very order and types PointBytes puts them, the count as a size_t
// included. The bytes carry no field names, so the two functions must change together.
ScalingPoint PointOf(std::string_view bytes) {
    PayloadReader in(bytes);
    ScalingPoint point;
    point.level = in.Get<Level>();
    point.threads = in.Get<int>();
    point.plan = in.Get<LevelPlan>();
    point.mixBufferBytes = in.Get<int64_t>();
    point.failed = in.Get<bool>();
    point.message = in.Text();
    point.perThread.resize(in.Get<size_t>());
    for (ThreadFigures& figures : point.perThread) figures = in.Get<ThreadFigures>();
    return point;
}

// One figure, its threads in a worker process of their own.
ScalingPoint MeasureInWorker(MoveFunction move, Level level, int threads, const ScalingSetup& setup) {
    ScalingPoint point;
    try {
        // The first lambda measures and sends, the second rebuilds the point from the payload. The
        // limit grows with the duration, so that a long measurement is not taken for a hung
        // worker.
        RunInWorker([&](WorkerLink& link) { link.Send(kFirstResultTag, PointBytes(MeasureScaling(move, level, threads, setup))); },
                    [&](uint8_t, std::string_view payload) { point = PointOf(payload); },
                    AnswerLimit(std::max<std::chrono::milliseconds>(kCallTimeLimit, setup.duration)));
    } catch (const std::exception& error) {
        // Starts from a blank point, since the error may come after an answer has already filled
        // it. Level and thread count are set again so that the failed point still tells which
        // figure it stands for.
        point = ScalingPoint{};
        point.level = level;
        point.threads = threads;
        point.failed = true;
        point.message = error.what();
    }
    return point;
}

// Holds references to the plan and both callbacks, so it must not outlive them.
class Session {
  public:
    Session(const ScalingPlan& plan, const ScalingProgress& progress, const ScalingCancel& cancel)
        : plan_(plan), progress_(progress), cancel_(cancel) {
        // The 2 stands for the read-only and write-only kernels. With 3 example copies, 4
        // candidates, 2 levels and 5 thread counts the total is (3 + 2 + 4) * 2 * 5 = 90.
        const size_t perLevel = ExampleCopies().size() + 2 + plan.candidates.size();
        total_ = perLevel * plan.levels.size() * plan.threadCounts.size();
    }

    // An empty callback means the run cannot be cancelled.
    bool Cancelled() const { return cancel_ && cancel_(); }

    // A move at every thread count, up to its first failure.
    ScalingRow Row(const NamedMove& move, Level level) { return Row(move, level, plan_.setup); }
    ScalingRow Row(const NamedMove& move, Level level, const ScalingSetup& setup) {
        ScalingRow row{move.name, {}, false, {}};
        for (const int threads : plan_.threadCounts) {
            if (Cancelled()) break;
            if (progress_) progress_(move.name, level, threads, done_, total_);
            ScalingPoint point = MeasureInWorker(move.move, level, threads, setup);
            ++done_;
            if (point.failed) {
                row.failed = true;
                row.message = point.message;
                // Counts the skipped thread counts as done, so that progress still reaches the
                // total. It must run before the push: with 5 counts and a failure at the third,
                // points holds 2, and 5 - 2 - 1 = 2 are skipped.
                done_ += plan_.threadCounts.size() - row.points.size() - 1;
                row.points.push_back(std::move(point));
                break;
            }
            row.points.push_back(std::move(point));
        }
        return row;
    }

    LevelReport MeasureLevel(Level level) {
        LevelReport report;
        report.level = level;
        std::vector<ScalingRow> copies;
        for (const ReferenceMove& copy : ExampleCopies()) copies.push_back(Row({copy.name, copy.move}, level));
        // Row adds points in the order of the thread counts, so index t means the same count in
        // every copy's row. Rows cut short by a failure or a cancel just drop out of the
        // comparison.
        for (size_t t = 0; t < plan_.threadCounts.size(); ++t) {
            const ScalingRow* best = nullptr;
            for (const ScalingRow& copy : copies) {
                if (t >= copy.points.size() || copy.points[t].failed) continue;
                if (best == nullptr ||
                    copy.points[t].TotalBytesPerSecond() > best->points[t].TotalBytesPerSecond())
                    best = &copy;
            }
            // Rows end at their first failure, so when no copy has a figure at t none has one
            // later. Stopping here keeps copyLimit in step with the thread counts.
            if (best == nullptr) break;
            report.copyLimit.push_back(best->points[t]);
            report.copyLimitMove.push_back(best->name);
        }
        // The kernels move no bytes a check of what they moved would pass: fixed blocks
        // always, their slack and duties checked.
        ScalingSetup fixed = plan_.setup;
        fixed.sizes.mix.reset();
        fixed.checkBytes = false;
        report.readOnly = Row({"read-only", ReadOnlyKernel}, level, fixed);
        report.writeOnly = Row({"write-only", WriteOnlyKernel}, level, fixed);
        for (const NamedMove& candidate : plan_.candidates) report.candidates.push_back(Row(candidate, level));
        return report;
    }

  private:
    const ScalingPlan& plan_;
    const ScalingProgress& progress_;
    const ScalingCancel& cancel_;
    size_t done_ = 0;
    size_t total_ = 0;
};

}  // namespace

// For 12 processors this gives 1, 2, 4, 8, 12; for 8 it gives 1, 2, 4, 8 without a second 8; for 0
// or less just 1.
std::vector<int> DefaultThreadCounts(int processors) {
    std::vector<int> counts;
    for (int n = 1; n < processors; n *= 2) counts.push_back(n);
    counts.push_back(std::max(processors, 1));
    return counts;
}

ScalingReport RunScaling(const ScalingPlan& plan, const ScalingProgress& progress,
                         const ScalingCancel& cancel) {
    ScalingReport report;
    report.threadCounts = plan.threadCounts;
    report.durationSeconds = std::chrono::duration<double>(plan.setup.duration).count();
    if (plan.setup.sizes.mix) {
        report.mix = plan.setup.sizes.mix->name;
        report.seed = plan.setup.sizes.seed;
    }
    Session session(plan, progress, cancel);
    for (const Level level : plan.levels) {
        // A cancel within a level still adds that level, its remaining rows short or without
        // points.
        if (session.Cancelled()) break;
        report.levels.push_back(session.MeasureLevel(level));
    }
    return report;
}

}  // namespace ostrel::scaling
