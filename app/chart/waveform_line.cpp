#include "app/chart/waveform_line.h"

#include <QPainter>
#include <utility>

namespace quill::app {
namespace {

// Qt Charts draws its series above the grid and the axes, below the legend.
constexpr qreal kSeriesZ = 4;

}  // namespace

WaveformLine::WaveformLine(QChart& chart, const QValueAxis& x, const QValueAxis& y) : x_(x), y_(y) {
    setZValue(kSeriesZ);
    setAcceptedMouseButtons(Qt::NoButton);
    FollowPlotArea(chart.plotArea());
    connect(&chart, &QChart::plotAreaChanged, this, &WaveformLine::FollowPlotArea);
    connect(&x, &QValueAxis::rangeChanged, this, [this] { update(); });
    connect(&y, &QValueAxis::rangeChanged, this, [this] { update(); });
}

void WaveformLine::SetPen(const QPen& pen) {
    pen_ = pen;
    update();
}

void WaveformLine::SetPoints(QList<QPointF> points) {
    points_ = std::move(points);
    update();
}

void WaveformLine::FollowPlotArea(const QRectF& area) {
    prepareGeometryChange();
    setPos(area.topLeft());
    size_ = area.size();
}

// The plot, widened by the fraction of a pixel that the plot's own position
// and size leave, so that a line along its edge is drawn whole but nothing
// past the plot is.
QRectF WaveformLine::boundingRect() const {
    const qreal left = pos().x() - int(pos().x());
    const qreal top = pos().y() - int(pos().y());
    const qreal right = (size_.width() + 0.5) - int(size_.width() + 0.5);
    const qreal bottom = (size_.height() + 0.5) - int(size_.height() + 0.5);
    return QRectF(QPointF(0, 0), size_).adjusted(-left, -top, qMax(left, right), qMax(top, bottom));
}

void WaveformLine::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (points_.size() < 2 || x_.max() <= x_.min() || y_.max() <= y_.min()) return;
    const qreal minX = x_.min();
    const qreal minY = y_.min();
    const qreal scaleX = size_.width() / (x_.max() - minX);
    const qreal scaleY = size_.height() / (y_.max() - minY);
    const auto place = [&](const QPointF& p) {
        return QPointF((p.x() - minX) * scaleX, size_.height() - (p.y() - minY) * scaleY);
    };
    painter->save();
    painter->setPen(pen_);
    painter->setClipRect(boundingRect());
    // Every segment in one call: the raster engine still rasterises each on
    // its own, as the series' one call per segment has it, but the painter's
    // set-up is paid once.
    QList<QLineF> segments;
    segments.reserve(points_.size() - 1);
    QPointF from = place(points_.front());
    for (qsizetype i = 1; i < points_.size(); ++i) {
        const QPointF to = place(points_[i]);
        segments.append(QLineF(from, to));
        from = to;
    }
    painter->drawLines(segments);
    painter->restore();
}

}  // namespace quill::app
