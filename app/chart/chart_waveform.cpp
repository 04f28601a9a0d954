#include "app/chart/chart_waveform.h"

#include <QGraphicsLayout>
#include <QtCharts/QChart>
#include <utility>

#include "app/controls/control_look.h"

namespace quill::app {
namespace {

constexpr int kChartTextHeight = 12;

// DejaVu Sans, the sans serif the chart was drawn with.
QFont ChartFont(int pixelHeight) {
    return FaceWithCjkFallback(QStringLiteral("DejaVu Sans"), pixelHeight);
}

}  // namespace

ChartWaveform::ChartWaveform(WaveVariant variant) : ChartWaveform(variant, BuildChart(variant)) {}

ChartWaveform::ChartWaveform(WaveVariant variant, BuiltChart built)
    : variant_(variant),
      series_(built.series),
      leftAxis_(built.leftAxis),
      bottomAxis_(built.bottomAxis),
      line_(built.line),
      view_(built.chart.release(), this) {
    SetBottomAxis(BottomAxisFor(0));
    view_.setRenderHint(QPainter::Antialiasing, false);
    // Nothing is antialiased, so a new series need not repaint the margin
    // around it, where the axis labels are.
    view_.setOptimizationFlag(QGraphicsView::DontAdjustForAntialiasing);
    view_.setFocusPolicy(Qt::NoFocus);
}

ChartWaveform::BuiltChart ChartWaveform::BuildChart(WaveVariant variant) {
    auto chart = std::make_unique<QChart>();
    chart->setTitle(QStringLiteral("Tovi的串口数据波形显示"));
    chart->legend()->hide();
    chart->setBackgroundRoundness(0);
    chart->setPlotAreaBackgroundVisible(false);
    // Left to Qt, the fonts are 9 points, which a Wayland client converts
    // before it knows its screen (at 100 dpi, not 96): the taller labels
    // crowd out two of the left axis' five. Pixel sizes and fixed margins
    // draw the chart alike on every platform.
    chart->setTitleFont(ChartFont(kChartTextHeight));
    chart->setMargins(QMargins(20, 20, 20, 20));
    chart->layout()->setContentsMargins(9, 9, 9, 9);

    auto series = std::make_unique<QLineSeries>();
    series->setObjectName(QStringLiteral("Series1"));
    series->setColor(Qt::red);
    series->setPointsVisible(false);
    series->setPointLabelsVisible(false);

    auto left = std::make_unique<QValueAxis>();
    left->setRange(0, WaveAxisMaximum(variant));
    left->setLabelFormat(QStringLiteral("%d"));
    left->setLabelsFont(ChartFont(kChartTextHeight));
    auto bottom = std::make_unique<QValueAxis>();
    bottom->setLabelFormat(QStringLiteral("%d"));
    bottom->setLabelsFont(ChartFont(kChartTextHeight));
    // Ticks on whole numbers only: five even ticks over 0..1 read "0 0 0 0 1".
    bottom->setTickType(QValueAxis::TicksDynamic);
    bottom->setTickAnchor(0);

    QLineSeries* const builtSeries = series.get();
    QValueAxis* const builtLeft = left.get();
    QValueAxis* const builtBottom = bottom.get();
    chart->addSeries(series.release());
    chart->addAxis(left.release(), Qt::AlignLeft);
    chart->addAxis(bottom.release(), Qt::AlignBottom);
    builtSeries->attachAxis(builtLeft);
    builtSeries->attachAxis(builtBottom);
    // The series' pen is the theme's, set when the chart took the series.
    auto line = std::make_unique<WaveformLine>(*chart, *builtBottom, *builtLeft);
    line->SetPen(builtSeries->pen());
    line->setParentItem(chart.get());
    WaveformLine* const builtLine = line.release();
    return {std::move(chart), builtSeries, builtLeft, builtBottom, builtLine};
}

// Only the latest block is drawn: converting it waits for the frame.
void ChartWaveform::ShowBlock(std::span<const uint8_t> block) { latest_.Put(block); }

void ChartWaveform::resizeEvent(QResizeEvent* event) {
    view_.setGeometry(rect());
    WaveformView::resizeEvent(event);
}

QList<QPointF> ChartWaveform::SeriesPoints() {
    latest_.Flush();
    return line_->Points();
}

void ChartWaveform::Draw(std::span<const uint8_t> block) {
    const std::vector<int32_t> samples = WaveSamples(variant_, block);
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(samples.size()));
    for (size_t i = 0; i < samples.size(); ++i)
        points.append(QPointF(static_cast<qreal>(i), samples[i]));
    SetBottomAxis(BottomAxisFor(samples.size()));
    line_->SetPoints(std::move(points));
}

void ChartWaveform::SetBottomAxis(const BottomAxisScale& scale) {
    // Setting what the axis already has would lay it out again. A wider
    // interval goes in before a longer range, a narrower one after a shorter
    // range: the axis is never laid out, even for a moment, with a tick for
    // every point of a large block, a label item each.
    const auto setRange = [&] {
        if (bottomAxis_->min() != 0 || bottomAxis_->max() != scale.maximum)
            bottomAxis_->setRange(0, scale.maximum);
    };
    const auto setInterval = [&] {
        if (bottomAxis_->tickInterval() != scale.interval)
            bottomAxis_->setTickInterval(scale.interval);
    };
    if (scale.interval > bottomAxis_->tickInterval()) {
        setInterval();
        setRange();
    } else {
        setRange();
        setInterval();
    }
}

}  // namespace quill::app
