// A window-thread timer with the semantics the handlers rely on: writing the
// value a setting already has changes nothing; turning it on, or changing the
// interval while it runs, starts a fresh countdown; it repeats while enabled.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace quill::app {

class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(QObject* parent);

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    int Interval() const { return interval_; }
    void SetInterval(int milliseconds);

    // The countdown's remaining milliseconds, or -1 when stopped.
    int RemainingTime() const { return timer_.remainingTime(); }

    std::function<void()> OnTimer;

private:
    void Restart();

    QTimer timer_;
    bool enabled_ = true;
    int interval_ = 1000;
};

}  // namespace quill::app
