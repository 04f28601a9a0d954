// What the chart plots for a block, and that the latest block wins.
#include <gtest/gtest.h>

#include <QtCharts/QChart>

#include "app/chart/chart_waveform.h"
#include "app/chart/wave_samples.h"

namespace quill::app {
namespace {

TEST(WaveSamples, PairsAreBigEndianAndABlockGivesAtLeastOneSample) {
    struct Case {
        WaveVariant variant;
        std::vector<uint8_t> block;
        std::vector<int32_t> samples;
    } cases[] = {
        {WaveVariant::Bits16, {0x12, 0x34}, {4660}},
        {WaveVariant::Bits16, {0x12}, {4608}},
        {WaveVariant::Bits16, {1, 2, 3}, {258}},
        {WaveVariant::Bits16, {0xFF, 0xFF, 0, 1}, {65535, 1}},
        {WaveVariant::Bits8, {0x00, 0xFF}, {0, 255}},
        {WaveVariant::Bits8, {7}, {7}},
    };
    for (const Case& c : cases) EXPECT_EQ(WaveSamples(c.variant, c.block), c.samples);
    EXPECT_EQ(WaveSamples(WaveVariant::Bits16, std::vector<uint8_t>(2048, 1)).size(), 1024u);
}

// Whole-number labels, at most six, over exactly the points present.
TEST(BottomAxisFor, SpansThePointsWithWholeNumberTicks) {
    struct Case {
        size_t points;
        BottomAxisScale scale;
    } cases[] = {
        {0, {1, 1}},   {1, {1, 1}},   {2, {1, 1}},         {6, {5, 1}},         {7, {6, 2}},
        {12, {11, 2}}, {13, {12, 5}}, {1024, {1023, 200}}, {2048, {2047, 500}},
    };
    for (const Case& c : cases) EXPECT_EQ(BottomAxisFor(c.points), c.scale) << c.points;
}

TEST(ChartWaveform, BottomAxisTicksFollowTheBlock) {
    ChartWaveform chart(WaveVariant::Bits16);
    EXPECT_EQ(chart.BottomAxis()->tickType(), QValueAxis::TicksDynamic);
    EXPECT_EQ(chart.BottomAxis()->tickInterval(), 1);
    EXPECT_EQ(chart.BottomAxis()->max(), 1);
    chart.ShowBlock(std::vector<uint8_t>(2048, 0x7F));
    chart.SeriesPoints();
    EXPECT_EQ(chart.BottomAxis()->max(), 1023);
    EXPECT_EQ(chart.BottomAxis()->tickInterval(), 200);
}

// Between a small block and a large one the axis must not pass through a
// tick for every point: Qt makes a label item for each, and under a flood
// that held tens of megabytes.
TEST(ChartWaveform, TheBottomAxisNeverHoldsATickPerPointOfALargeBlock) {
    ChartWaveform chart(WaveVariant::Bits8);
    QValueAxis* axis = chart.BottomAxis();
    double mostTicks = 0;
    const auto count = [&] {
        mostTicks = std::max(mostTicks, (axis->max() - axis->min()) / axis->tickInterval());
    };
    QObject::connect(axis, &QValueAxis::rangeChanged, count);
    QObject::connect(axis, &QValueAxis::tickIntervalChanged, count);
    for (size_t size : {1, 2048, 4, 2048, 2}) {
        chart.ShowBlock(std::vector<uint8_t>(size, 0x10));
        chart.SeriesPoints();
    }
    EXPECT_LE(mostTicks, 5);
}

TEST(ChartWaveform, HasItsSettingsAndShowsTheLatestBlockOnly) {
    ChartWaveform chart(WaveVariant::Bits8);
    EXPECT_EQ(chart.Chart()->title(), QStringLiteral("Tovi的串口数据波形显示"));
    EXPECT_FALSE(chart.Chart()->legend()->isVisible());
    EXPECT_EQ(chart.Series1()->color(), QColor(Qt::red));
    EXPECT_FALSE(chart.Series1()->pointsVisible());
    EXPECT_EQ(chart.LeftAxis()->max(), 255);
    EXPECT_EQ(chart.LeftAxis()->min(), 0);

    const uint8_t first[] = {1, 2, 3, 4};
    const uint8_t second[] = {0x00, 0xFF};
    chart.ShowBlock(first);
    chart.ShowBlock(second);
    EXPECT_EQ(chart.SeriesPoints(), (QList<QPointF>{{0, 0}, {1, 255}}));
}

}  // namespace
}  // namespace quill::app
