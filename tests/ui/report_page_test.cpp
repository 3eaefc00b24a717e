// SPDX-License-Identifier: Apache-2.0
// The report pages as a real browser shows them: headless Chromium renders each to a
// PNG and serialises the page it parsed; tidy checks the HTML.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>

#include "platform/text_file.h"
#include "report/comparison_html.h"
#include "report/run_html.h"
#include "report/scaling_html.h"

namespace ostrel {
namespace {

// Builds a run, a scaling and a comparison report from fixed figures and checks each page with
// outside programs. A PageCase pairs a page with texts it must hold, and the one parameterised
// test takes every case along the same path. It saves the page in a temporary folder, lets tidy
// check it, lets Chromium draw it for a count of coloured pixels, and lets Chromium parse it for a
// search of the texts. Output runs each of these programs and gives nothing when one fails.
constexpr int kWidth = 1000, kHeight = 1600;
constexpr double kMB = 1024 * 1024;

// Two candidates with the same shape of results, the first twice as fast as the second. The second
// name contains markup, so the page has to escape it: the browser must give it back as text with
// &lt; and &gt;, not as an italic element.
report::RunData RunFixture() {
    report::RunData data;
    data.context.date = "2026-12-30T10:00:00+00:00";
    data.context.processor = "AMD EPYC, 2596.1 MHz";
    data.context.os = "Debian GNU/Linux 12 (bookworm)";
    for (const auto& [name, speed] : {std::pair{"Move_RTL_IA32_1", 2.0}, {"Move_<i>X</i>", 1.0}}) {
        report::BenchmarkRun run;
        run.candidate = name;
        // The twelve steps double the third value from 2 to 4096, while the seventh grows evenly,
        // for the first candidate from 2e9 to 24e9.
        for (int step = 1; step <= 12; ++step)
            run.sizes.push_back({1, step, int64_t{1} << step, 1000, 1, 0,
                                 static_cast<int64_t>(speed * step * 1e9), 0});
        run.sum = 1000 * speed;
        data.benchmarks.push_back(run);
        report::WorkloadRun workload;
        workload.candidate = name;
        for (const char* level : {"L1", "DRAM"})
            for (const char* mix : {"MemmoveGoogleA", "MemmoveGoogleB", "Memmove_Fleet"}) {
                report::WorkloadResult result;
                result.mix = mix;
                result.level = level;
                // The first letter tells L1 from DRAM. The first candidate gets 2.0 * 9000 = 18000
                // MB/s at L1, which is the table cell the page is searched for; multiplying by kMB
                // makes the page's division come out even.
                result.bytesPerSecond = speed * (level[0] == 'L' ? 9000 : 3000) * kMB;
                workload.results.push_back(result);
            }
        workload.scores = {{"L1", speed * 9000 * kMB, 1}, {"DRAM", speed * 3000 * kMB, 1}};
        data.workloads.push_back(workload);
    }
    return data;
}

scaling::ScalingReport ScalingFixture() {
    scaling::ScalingReport report;
    report.threadCounts = {1, 2, 4};
    // Makes a row in which each thread moves the same amount, so the total is perThread times the
    // threads. At 4 threads Move_RTL_IA32_1 reaches 4 * 25 = 100 GB/s against a copy limit of 4 *
    // 30 = 120, which gives the expected cell 100.0 (83 %).
    const auto row = [&](const std::string& name, double perThread) {
        scaling::ScalingRow made{name, {}, false, ""};
        for (const int threads : report.threadCounts) {
            scaling::ScalingPoint point;
            point.threads = threads;
            for (int t = 0; t < threads; ++t)
                point.perThread.push_back({t, 1000, static_cast<int64_t>(perThread * 1e9), 1.0});
            made.points.push_back(point);
        }
        return made;
    };
    scaling::LevelReport level;
    level.copyLimit = row("copy limit", 30).points;
    // One name for each entry of threadCounts; a change there needs a change here.
    level.copyLimitMove = {"memmove", "memmove", "memmove"};
    level.readOnly = row("read-only", 50);
    level.writeOnly = row("write-only", 40);
    level.candidates = {row("Move_RTL_IA32_1", 25), row("Move_KYR_SSE2_10", 12)};
    report.levels.push_back(level);
    return report;
}

std::vector<FigureComparison> ComparisonFixture() {
    Run base, fresh;
    base.source = "base.json";
    fresh.source = "new.json";
    for (const auto& [name, sum] : {std::pair{"Move_RTL_IA32_1", 150000.0}, {"Move_KYR_SSE2_10", 120000.0}}) {
        // The nine repetitions climb in steps of 0.2 %, for the first candidate from 150000 to
        // 152400. The new run follows the same pattern at 0.8 of the base, so the ratio is 0.800
        // while the repetitions still have a spread for the interval.
        for (int r = 0; r < 9; ++r) {
            base.ResultOf(name)->repetitions.push_back(sum * (1 + 0.002 * r));
            fresh.ResultOf(name)->repetitions.push_back(sum * 0.8 * (1 + 0.002 * r));
        }
        base.ResultOf(name)->sums = {sum};
        fresh.ResultOf(name)->sums = {sum * 0.8};
    }
    return {{"Sum", CompareRuns({base, fresh}, "Move_RTL_IA32_1")}};
}

// One page under test. The page is held as a function, so it is built when its test runs and not
// while the cases are being registered.
struct PageCase {
    std::string name;
    std::function<std::string()> page;
    std::vector<std::string> texts;  // in the page as the browser parsed it
};

// Runs program with arguments; its standard output, or nothing when it failed.
std::optional<QByteArray> Output(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // waitForFinished is also false when the program could not be started and when two minutes
    // have passed, so a missing or hanging program counts as failed. A process still running is
    // killed when process is destroyed.
    if (!process.waitForFinished(120'000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

// The profile folder is the test's own, so the browser neither reads nor locks the profile of a
// user who has Chromium open.
QStringList ChromiumArguments(const QTemporaryDir& profile) {
    QStringList arguments{"--headless", "--disable-gpu", "--no-first-run",
                          "--disable-background-networking", "--disable-component-update",
                          "--disable-sync", "--user-data-dir=" + profile.path()};
    if (geteuid() == 0) arguments << "--no-sandbox";  // Chromium refuses root otherwise
    return arguments;
}

// Compares by the sum of the three channel differences, which lets slightly blended pixels
// through. Against white, a grey of 245 differs by 30 and is near, while one of 240 differs by 45
// and is not.
bool Near(QRgb pixel, QColor colour) {
    return std::abs(qRed(pixel) - colour.red()) + std::abs(qGreen(pixel) - colour.green()) +
               std::abs(qBlue(pixel) - colour.blue()) <
           40;
}

class ReportPage : public testing::TestWithParam<PageCase> {};

TEST_P(ReportPage, HasItsChartsAndTablesInARealBrowser) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string html = (folder.path() + "/page.html").toStdString();
    const std::string text = GetParam().page();
    SaveText(html, text);
    // Self-contained: nothing to run, nothing to fetch.
    for (const char* outside : {"<script", "src=", "href=", "@import", "url("})
        EXPECT_EQ(text.find(outside), std::string::npos) << outside;

    // tidy exits with 1 for warnings and 2 for errors, so Output gives nothing in both cases and a
    // mere warning fails the page.
    const auto tidy = Output(OSTREL_TIDY, {"-errors", "-quiet", QString::fromStdString(html)});
    EXPECT_TRUE(tidy) << "tidy found errors or warnings in " << html;

    QTemporaryDir profile;
    const QString png = folder.path() + "/page.png";
    const auto shot = Output(OSTREL_CHROMIUM, ChromiumArguments(profile)
                                                  << QString("--window-size=%1,%2").arg(kWidth).arg(kHeight)
                                                  << "--screenshot=" + png << QString::fromStdString(html));
    ASSERT_TRUE(shot) << "Chromium did not render the page";
    const QImage image(png);
    // A picture that could not be loaded has size 0 by 0, so this also stops the test before
    // pixels are read from it.
    ASSERT_EQ(image.size(), QSize(kWidth, kHeight));
    // Bands of the picture that hold more than the white background, and the first two
    // series' colours, which only the charts draw.
    constexpr int kBands = 8;
    int inked = 0;
    int first = 0, second = 0;
    // Each band is 200 rows high. Every second pixel in both directions is looked at, which makes
    // 50,000 samples a band, and more than 100 of them off white count the band as inked.
    for (int band = 0; band < kBands; ++band) {
        int marks = 0;
        for (int y = band * kHeight / kBands; y < (band + 1) * kHeight / kBands; y += 2)
            for (int x = 0; x < kWidth; x += 2) {
                const QRgb pixel = image.pixel(x, y);
                marks += !Near(pixel, Qt::white);
                first += Near(pixel, QColor("#1f77b4"));
                second += Near(pixel, QColor("#d62728"));
            }
        inked += marks > 100;
    }
    // Two bands may stay blank, which leaves room for a page shorter than the window, but a page
    // that lost its charts or tables falls below six.
    EXPECT_GE(inked, kBands - 2);
    EXPECT_GT(first, 100);
    EXPECT_GT(second, 100);

    // The first Chromium has ended by now, as Output waits for it, so the same profile can be used
    // again.
    const auto dom = Output(OSTREL_CHROMIUM, ChromiumArguments(profile)
                                                 << "--dump-dom" << QString::fromStdString(html));
    ASSERT_TRUE(dom);
    const std::string parsed = dom->toStdString();
    EXPECT_NE(parsed.find("<svg"), std::string::npos);
    EXPECT_NE(parsed.find("<table>"), std::string::npos);
    for (const std::string& expected : GetParam().texts)
        EXPECT_NE(parsed.find(expected), std::string::npos) << expected;
}

// The case names become part of the test names, so they have to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Pages, ReportPage,
    testing::Values(
        PageCase{"BenchmarkAndWorkloads",
                 [] { return report::RunHtml(RunFixture()); },
                 {"Sub-benchmark 1: MB/s against the size", "Workloads at L1: MB/s per mix",
                  "Workloads at DRAM: MB/s per mix", "Machine and program", "AMD EPYC, 2596.1 MHz",
                  "<td>Move_&lt;i&gt;X&lt;/i&gt;</td>", "<td class=\"n\">18000</td>"}},
        PageCase{"Scaling",
                 [] { return report::ScalingHtml(ScalingFixture(), RunFixture().context); },
                 {"L1: GB/s of all threads against the threads", "copy limit",
                  "<td class=\"n\">100.0 (83 %)</td>"}},
        PageCase{"Comparison",
                 [] { return report::ComparisonHtml(ComparisonFixture()); },
                 {"Sum: ratio to run 1 with its 95 % interval", "base.json",
                  "<td class=\"n\">0.800 ["}}),
    [](const testing::TestParamInfo<PageCase>& info) { return info.param.name; });

}  // namespace
}  // namespace ostrel
