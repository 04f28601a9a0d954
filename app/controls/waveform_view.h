// The chart area of the main window. The three programs differ only in which
// view they build: 16-bit samples, 8-bit samples, or none at all.
#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <span>

namespace quill::app {

class WaveformView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    ~WaveformView() override = default;
    // Plots one received block, replacing what was shown before.
    virtual void ShowBlock(std::span<const uint8_t> block) = 0;
};

// Defined once per program (the build-time variant); nullptr means no chart.
std::unique_ptr<WaveformView> MakeWaveformView();

}  // namespace quill::app
