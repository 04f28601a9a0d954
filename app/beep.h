// The system beep, behind one seam so that tests can count beeps.
#pragma once

#include <functional>

namespace quill::app {

void Beep();
// Replaces the beep (nullptr restores the real one).
void SetBeepHook(std::function<void()> hook);

}  // namespace quill::app
