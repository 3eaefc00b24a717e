// SPDX-License-Identifier: Apache-2.0
// The comparison's chart, drawn as the command draws it: without an application
// object of the caller's, on the offscreen platform.
#include "ui/comparison_plot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <filesystem>
#include <map>
#include <set>

#include "report/comparison.h"
#include "report/size_comparison.h"
#include "ui/line_panels.h"
#include "ui/scaling_plot.h"
#include "ui/size_plot.h"

namespace ostrel {
namespace {

// Draws charts from small made-up results and checks them by what is visible or by the plot's own
// objects. TwoRuns and TwoCurves build their input with CompareRuns and CompareSizes, the same
// steps real results would pass. The PNG tests write a file into the temporary folder, load it
// back and count strongly coloured pixels. The scaling test draws into a QCustomPlot instead and
// inspects its graphs and legends, which needs an application object first.
Comparison TwoRuns() {
    std::vector<Run> runs(2);
    // One row per run, one column per candidate in the order used below. The last value is 0, so
    // the chart also has to cope with a zero sum.
    const double sums[2][3] = {{1000, 2500, 400}, {1500, 2000, 0}};
    for (size_t r = 0; r < 2; ++r) {
        runs[r].source = "run " + std::to_string(r);
        runs[r].processorClass = "Blended_SSE2";
        for (size_t c = 0; c < 3; ++c)
            runs[r]
                .ResultOf(std::string(c == 0   ? "Move_RTL_IA32_1"
                                      : c == 1 ? "Move_KYR_SSE2_10"
                                               : "Move_ZEP_Pas_38"))
                ->sums.push_back(sums[r][c]);
    }
    return CompareRuns(runs, std::string(kDefaultBaseline));
}

TEST(ComparisonPlot, DrawsABarColourPerRunIntoThePng) {
    // The process id in the name keeps test processes that run at the same time from overwriting
    // each other's file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("ostrel_plot_" + std::to_string(getpid()) + ".png"))
                                 .string();
    // The plot functions return an error text; an empty one means success.
    ASSERT_EQ(PlotComparisonPng(TwoRuns(), path), "");
    const QImage image(QString::fromStdString(path));
    // The image already holds its pixels, so the file goes before the checks and a failed one
    // leaves nothing behind.
    std::filesystem::remove(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 900);

    // Bars are the only strongly coloured areas; two runs give two colours with many pixels.
    std::map<QRgb, int> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Saturation runs from 0 to 255 and is 0 for white, black and grey, so paper, axes and
            // text drop out here.
            if (pixel.hsvSaturation() > 150) ++colours[pixel.rgb()];
        }
    int large = 0;
    // Each exact colour with more than 2000 pixels adds one. The blended shades at the edges of
    // bars are colours of their own with few pixels and stay below the limit.
    for (const auto& [rgb, count] : colours) large += count > 2000;
    EXPECT_EQ(large, 2);
}

TEST(ComparisonPlot, SaysWhenTheFileCannotBeWritten) {
    EXPECT_EQ(PlotComparisonPng(TwoRuns(), "/nonexistent/dir/chart.png"),
              "Cannot create file \"/nonexistent/dir/chart.png\". No such file or directory");
}

// Two candidates over two runs, sub-benchmarks 1 and 4.
SizeComparison TwoCurves() {
    std::vector<Run> runs(2);
    for (size_t r = 0; r < 2; ++r) {
        runs[r].source = "run " + std::to_string(r);
        for (const std::string candidate : {"Move_RTL_IA32_1", "Move_KYR_SSE2_10"}) {
            runs[r].ResultOf(candidate)->sums.push_back(1000);
            // The two candidates differ by a factor of more than three, which keeps their lines
            // apart in the chart.
            const double speed = candidate == "Move_RTL_IA32_1" ? 1e6 : 3e5;
            for (int sub : {1, 4}) {
                SizeCurve curve{candidate, sub, {}};
                // Sizes grow by about one half per step. For sub-benchmark 4 they are 2, 4, 7, 11,
                // 17, 26 and 40; the next, 61, is past the limit of 60.
                for (int64_t size = 2; size < (sub == 1 ? 4'000'000 : 60); size = size * 3 / 2 + 1)
                    curve.points.push_back({size, speed * static_cast<double>(size) * (r + 1), 1});
                runs[r].sizes.push_back(curve);
            }
        }
    }
    // CompareSizes takes the comparison of the same runs as well, which is why each candidate was
    // given a sum above.
    return CompareSizes(runs, CompareRuns(runs, std::string(kDefaultBaseline)));
}

// Counts the pixels of each exact colour, leaving out the weak ones. The caller sets the limit, as
// lines cover far less area than bars.
std::map<QRgb, int> StrongColours(const QImage& image) {
    std::map<QRgb, int> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.hsvSaturation() > 150) ++colours[pixel.rgb()];
        }
    return colours;
}

TEST(SizePlot, APanelPerSubBenchmarkALineColourPerCandidateAtBothSizes) {
    // A default PlotSize holds no size of its own, and the chart then becomes 1600 by 1000.
    for (const PlotSize size : {PlotSize{}, PlotSize{800, 600}}) {
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("ostrel_sizes_" + std::to_string(getpid()) + ".png"))
                                     .string();
        ASSERT_EQ(PlotSizesPng(TwoCurves(), path, size), "");
        const QImage image(QString::fromStdString(path));
        std::filesystem::remove(path);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), size.width > 0 ? size.width : 1600);
        EXPECT_EQ(image.height(), size.height > 0 ? size.height : 1000);
        int lines = 0;
        for (const auto& [rgb, count] : StrongColours(image)) lines += count > 300;
        // Two colours in all, although there are two runs and two sub-benchmarks: a candidate
        // keeps its colour across them.
        EXPECT_EQ(lines, 2) << size.width;
    }
}

TEST(SizePlot, SaysWhenTheFileCannotBeWritten) {
    EXPECT_EQ(PlotSizesPng(TwoCurves(), "/nonexistent/dir/sizes.png"),
              "Cannot create file \"/nonexistent/dir/sizes.png\". No such file or directory");
}

TEST(SizeAxes, ReadInUnitsOfAThousand) {
    // Steps are powers of 1000, not of 1024: 1536 reads "1.536 K", where 1024 would give 1.5.
    const struct {
        double count;
        const char* label;
    } cases[] = {{1, "1"}, {100, "100"}, {1000, "1 K"}, {10000, "10 K"}, {1e6, "1 M"},
                 {2.5e7, "25 M"}, {1e9, "1 G"}, {1536, "1.536 K"}};
    for (const auto& c : cases) EXPECT_EQ(ByteCountLabel(c.count).toStdString(), c.label) << c.count;
}

// The kernels stand apart from each other and from the candidates: a mark, a grey and
// a legend entry each.
TEST(ScalingPlot, EveryLineHasALegendEntryAndTheKernelsTheirOwnMarks) {
    // Qt needs an application object before the first widget. Being declared before the plot, it
    // is also destroyed after it.
    const auto application = OffscreenApplication();
    scaling::ScalingReport report;
    report.threadCounts = {1, 2};
    // Two levels with the same names, so the check below shows that a name seen on both still gets
    // a single legend entry.
    report.levels.resize(2);
    for (scaling::LevelReport& level : report.levels) {
        level.readOnly.name = "read";
        level.writeOnly.name = "write";
        level.candidates.push_back({"Move_A", {}, false, ""});
    }
    QCustomPlot plot;
    DrawScalingPlot(plot, report);
    std::map<std::string, QCPGraph*> entries;
    // Keeps the first graph of each name and skips the unnamed ones, which have no line of their
    // own to check.
    for (int i = 0; i < plot.graphCount(); ++i)
        if (plot.graph(i)->name() != "" && entries.count(plot.graph(i)->name().toStdString()) == 0)
            entries[plot.graph(i)->name().toStdString()] = plot.graph(i);
    const char* const names[] = {"copy limit (fastest example move)", "read-only kernel",
                                 "write-only kernel", "Move_A"};
    std::set<int> shapes;
    std::set<QRgb> colours;
    int legendItems = 0;
    // Legends may sit in nested layouts, so the search is recursive and adds up the entries of all
    // of them.
    for (QCPLayoutElement* element : plot.plotLayout()->elements(true))
        if (auto* legend = qobject_cast<QCPLegend*>(element)) legendItems += legend->itemCount();
    EXPECT_EQ(legendItems, 4);
    for (const char* name : names) {
        // Must stop the test, because the map's operator[] would otherwise insert a null graph
        // that is then dereferenced.
        ASSERT_EQ(entries.count(name), 1u) << name;
        shapes.insert(entries[name]->scatterStyle().shape());
        colours.insert(entries[name]->pen().color().rgb());
    }
    EXPECT_EQ(colours.size(), 4u);
    EXPECT_EQ(shapes.size(), 3u);  // the kernels' marks differ from each other and the discs
}

}  // namespace
}  // namespace ostrel
