// The program body shared by the three programs.
#pragma once

#include <memory>

#include "app/controls/waveform_view.h"

namespace quill::app {

using WaveformFactory = std::unique_ptr<WaveformView> (*)();

int Project1(int argc, char** argv, WaveformFactory makeWaveform);

}  // namespace quill::app
