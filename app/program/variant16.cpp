/*
 * Supplies the 16-bit chart variant as the waveform view.
 */
#include "app/chart/chart_waveform.h"

namespace quill::app {

std::unique_ptr<WaveformView> MakeWaveformView() {
    return std::make_unique<ChartWaveform>(WaveVariant::Bits16);
}

}  // namespace quill::app
