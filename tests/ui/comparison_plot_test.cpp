// The comparison's chart, drawn as the command draws it: without an application
// object of the caller's, on the offscreen platform.
#include "ui/comparison_plot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <filesystem>
#include <map>

#include "report/comparison.h"

namespace ostrel {
namespace {

Comparison TwoRuns() {
    std::vector<Run> runs(2);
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
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("ostrel_plot_" + std::to_string(getpid()) + ".png"))
                                 .string();
    ASSERT_EQ(PlotComparisonPng(TwoRuns(), path), "");
    const QImage image(QString::fromStdString(path));
    std::filesystem::remove(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 900);

    // Bars are the only strongly coloured areas; two runs give two colours with many pixels.
    std::map<QRgb, int> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.hsvSaturation() > 150) ++colours[pixel.rgb()];
        }
    int large = 0;
    for (const auto& [rgb, count] : colours) large += count > 2000;
    EXPECT_EQ(large, 2);
}

TEST(ComparisonPlot, SaysWhenTheFileCannotBeWritten) {
    EXPECT_EQ(PlotComparisonPng(TwoRuns(), "/nonexistent/dir/chart.png"),
              "cannot write /nonexistent/dir/chart.png");
}

}  // namespace
}  // namespace ostrel
