/*
 * Supplies no waveform view: the factory returns a null pointer.
 */
#include "app/controls/waveform_view.h"

namespace quill::app {

std::unique_ptr<WaveformView> MakeWaveformView() { return nullptr; }

}  // namespace quill::app
