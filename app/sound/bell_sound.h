// The desktop's own bell: the sound theme's "bell" event through libcanberra,
// heard alike under X11 and Wayland, at the volume the user set.
#pragma once

namespace quill::app {

// Plays the bell once, without waiting for it to finish. False when no sound
// server took it: none answering, or no bell in the sound theme.
bool PlayBellSound() noexcept;

}  // namespace quill::app
