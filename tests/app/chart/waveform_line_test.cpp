// The chart's line against Qt Charts' own line series: the same pixels for
// every block, and on screen after one block replaces another.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <random>

#include "app/chart/chart_waveform.h"

namespace quill::app {
namespace {

// The chart's size in the window.
constexpr QSize kChartSize(440, 177);

std::vector<uint8_t> Noise(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<uint8_t> block(size);
    for (uint8_t& b : block) b = static_cast<uint8_t>(byte(random));
    return block;
}

struct Block {
    const char* name;
    std::vector<uint8_t> bytes;
};

// Full blocks of noise, a ramp, the extremes (along the plot's edges) and
// blocks too short for a segment.
std::vector<Block> Blocks() {
    std::vector<uint8_t> ramp;
    for (int i = 0; i < 18; ++i) ramp.push_back(static_cast<uint8_t>(i * 15));
    return {
        {"noise 2048", Noise(2048, 1)},
        {"noise 2047", Noise(2047, 2)},
        {"noise 100", Noise(100, 3)},
        {"ramp", ramp},
        {"extremes", {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF}},
        {"flat at zero", std::vector<uint8_t>(64, 0)},
        {"flat at the top", std::vector<uint8_t>(64, 0xFF)},
        {"two bytes", {0x12, 0x34}},
        {"one byte", {0x80}},
    };
}

const WaveVariant kVariants[] = {WaveVariant::Bits16, WaveVariant::Bits8};

const char* Name(WaveVariant variant) {
    return variant == WaveVariant::Bits16 ? "16-bit" : "8-bit";
}

// The chart as Qt Charts draws the same points with the series itself.
QImage AsTheSeriesDrawsIt(ChartWaveform& chart) {
    const QList<QPointF> points = chart.SeriesPoints();
    chart.Line()->SetPoints({});
    chart.Series1()->replace(points);
    QImage image = chart.grab().toImage();
    chart.Series1()->clear();
    chart.Line()->SetPoints(points);
    return image;
}

QImage WithoutTheLine(ChartWaveform& chart) {
    const QList<QPointF> points = chart.SeriesPoints();
    chart.Line()->SetPoints({});
    QImage image = chart.grab().toImage();
    chart.Line()->SetPoints(points);
    return image;
}

TEST(WaveformLine, DrawsEveryPixelAsTheLineSeriesWould) {
    for (WaveVariant variant : kVariants) {
        ChartWaveform chart(variant);
        chart.resize(kChartSize);
        for (const Block& block : Blocks()) {
            SCOPED_TRACE(std::string(Name(variant)) + ", " + block.name);
            chart.ShowBlock(block.bytes);
            chart.SeriesPoints();
            const QImage drawn = chart.grab().toImage();
            EXPECT_EQ(drawn, AsTheSeriesDrawsIt(chart));
            // Not two empty plots: a line is drawn wherever there are two points.
            EXPECT_EQ(drawn != WithoutTheLine(chart), chart.SeriesPoints().size() > 1);
        }
    }
}

// On screen only what changed is redrawn: the latest block's line must
// replace the earlier ones entirely. The expected frame comes from another
// chart, so that nothing but the block touches the one on screen.
TEST(WaveformLine, TheScreenShowsOnlyTheLatestBlock) {
    for (WaveVariant variant : kVariants) {
        SCOPED_TRACE(Name(variant));
        ChartWaveform chart(variant);
        ChartWaveform reference(variant);
        chart.resize(kChartSize);
        reference.resize(kChartSize);
        chart.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
        QScreen* screen = chart.windowHandle()->screen();
        const auto onScreen = [&] {
            return screen->grabWindow(chart.winId())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        for (const Block& block : Blocks()) {
            reference.ShowBlock(block.bytes);
            const QImage expected =
                AsTheSeriesDrawsIt(reference).convertToFormat(QImage::Format_RGB32);
            chart.ShowBlock(block.bytes);
            chart.SeriesPoints();
            EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen() == expected; })) << block.name;
        }
    }
}

}  // namespace
}  // namespace quill::app
