// The system beep, behind one seam so that tests can count beeps.
#pragma once

#include <functional>

namespace quill::app {

void Beep();
// Replaces the beep (nullptr restores the real one).
void SetBeepHook(std::function<void()> hook);

// Where the real beep goes: the desktop's bell sound, and the X bell only
// when that sound did not play (Qt has no bell under Wayland).
struct BellOutputs {
    std::function<bool()> sound;  // true when a sound server took the bell
    std::function<void()> x_bell;
};
// Replaces the real outputs; an empty member keeps the real one. The beep
// hook above, when set, stands in for both.
void SetBellOutputs(BellOutputs outputs);

}  // namespace quill::app
