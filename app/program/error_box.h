// The application's error report: a modal box titled with the application's
// name, over the active window, one at a time.
//
// The box's own event loop keeps the window running, so a handler that fails
// on every received block would open a box inside the box for each block.
// Instead, while a box shows, the same text again is dropped and another
// text waits its turn, once; the boxes that waited follow one another when
// the showing one is closed, never one inside another.
#pragma once

#include <QString>
#include <cstddef>

namespace quill::app {

// Texts that may wait for the box; more are dropped, as one more box of a
// flood tells nothing new.
inline constexpr size_t kErrorsWaiting = 8;

void ShowErrorBox(const QString& text);

}  // namespace quill::app
