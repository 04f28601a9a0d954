// The chart's red line, drawn in the plot area the way Qt Charts draws a
// line series: a segment at a time with the series' pen, clipped to the
// plot. A QLineSeries also strokes an outline of the whole line on every
// replacement, for hit-testing that this chart never does, and that outline
// cost a third of a frame.
#pragma once

#include <QGraphicsObject>
#include <QList>
#include <QPen>
#include <QPointF>
#include <QtCharts/QChart>
#include <QtCharts/QValueAxis>

namespace quill::app {

class WaveformLine : public QGraphicsObject {
public:
    // Follows the chart's plot area and the two axes' ranges. Added to the
    // chart by the caller, which owns it from then on.
    WaveformLine(QChart& chart, const QValueAxis& x, const QValueAxis& y);

    void SetPen(const QPen& pen);
    // Replaces the line, in the axes' values.
    void SetPoints(QList<QPointF> points);
    const QList<QPointF>& Points() const { return points_; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    void FollowPlotArea(const QRectF& area);

    const QValueAxis& x_;
    const QValueAxis& y_;
    QPen pen_;
    QSizeF size_;  // of the plot area
    QList<QPointF> points_;
};

}  // namespace quill::app
