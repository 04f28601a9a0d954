// Draws at most once per display frame. A request draws at once when the
// last drawing is a frame or more ago, so a lone block shows without delay;
// otherwise it is drawn when the frame is up, with whatever is latest then.
// A fast stream thus costs a bounded number of drawings per second.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

namespace quill::app {

// 25 drawings a second: smooth to the eye, and each one lays out up to 4096
// characters and a 1024-point series.
inline constexpr std::chrono::milliseconds kDisplayFrame{40};

class FramePacer : public QObject {
public:
    FramePacer(std::function<void()> draw, std::chrono::milliseconds frame = kDisplayFrame,
               QObject* parent = nullptr);

    void Request();
    // A drawing is waiting for its frame.
    bool Pending() const { return timer_.isActive(); }

private:
    void Draw();

    std::function<void()> draw_;
    std::chrono::milliseconds frame_;
    QElapsedTimer sinceDrawn_;
    QTimer timer_;
};

}  // namespace quill::app
