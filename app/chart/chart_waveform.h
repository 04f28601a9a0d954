// The waveform chart of the 16-bit and 8-bit programs. A block only records
// its bytes; they become samples and replace the series in one call at most
// once per display frame, so a fast stream never backs up the window thread
// and the latest block wins.
#pragma once

#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <memory>

#include "app/chart/wave_samples.h"
#include "app/chart/waveform_line.h"
#include "app/controls/waveform_view.h"
#include "app/frames/latest_block.h"

namespace quill::app {

class ChartWaveform : public WaveformView {
    Q_OBJECT
public:
    explicit ChartWaveform(WaveVariant variant);

    void ShowBlock(std::span<const uint8_t> block) override;

    // What the line plots now (after any pending frame has been drawn).
    QList<QPointF> SeriesPoints();
    // Holds no points: the line draws them, with the series' pen.
    QLineSeries* Series1() const { return series_; }
    WaveformLine* Line() const { return line_; }
    QValueAxis* LeftAxis() const { return leftAxis_; }
    QValueAxis* BottomAxis() const { return bottomAxis_; }
    QChart* Chart() const { return view_.chart(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The chart with its one series, two axes and the line, which it owns.
    struct BuiltChart {
        std::unique_ptr<QChart> chart;
        QLineSeries* series;
        QValueAxis* leftAxis;
        QValueAxis* bottomAxis;
        WaveformLine* line;
    };
    // Returns all it builds, so that no member is set before its own
    // initialiser runs.
    static BuiltChart BuildChart(WaveVariant variant);
    ChartWaveform(WaveVariant variant, BuiltChart built);

    void Draw(std::span<const uint8_t> block);
    void SetBottomAxis(const BottomAxisScale& scale);

    const WaveVariant variant_;
    // Owned by the chart.
    QLineSeries* const series_;
    QValueAxis* const leftAxis_;
    QValueAxis* const bottomAxis_;
    WaveformLine* const line_;
    // Given its chart at construction: a view made without one makes a
    // default chart of its own that setChart() would leave behind.
    QChartView view_;
    LatestBlock latest_{[this](std::span<const uint8_t> block) { Draw(block); }};
};

}  // namespace quill::app
