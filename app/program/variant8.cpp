/*
 * Supplies the 8-bit chart variant as the waveform view.
 */
#include "app/chart/chart_waveform.h"

namespace quill::app {

std::unique_ptr<WaveformView> MakeWaveformView() {
    return std::make_unique<ChartWaveform>(WaveVariant::Bits8);
}

}  // namespace quill::app
