/*
 * Request either draws now or arms a single-shot timer for the rest of the frame. Draw restarts
 * the clock before drawing.
 */
#include "app/frames/frame_pacer.h"

#include <utility>

namespace quill::app {

FramePacer::FramePacer(std::function<void()> draw, std::chrono::milliseconds frame, QObject* parent)
    : QObject(parent), draw_(std::move(draw)), frame_(frame) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { Draw(); });
}

void FramePacer::Request() {
    if (timer_.isActive()) return;
    const auto since = std::chrono::milliseconds(sinceDrawn_.isValid() ? sinceDrawn_.elapsed() : 0);
    if (!sinceDrawn_.isValid() || since >= frame_) {
        Draw();
    } else {
        // For example, with a 40 ms frame and 15 ms since the last drawing, the timer fires in 25
        // ms.
        timer_.start(frame_ - since);
    }
}

void FramePacer::Draw() {
    sinceDrawn_.start();
    draw_();
}

}  // namespace quill::app
