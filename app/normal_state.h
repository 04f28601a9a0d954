// A fixed-size window that stays as it is. Qt's own title bar under Wayland
// draws minimise and maximise boxes whatever the window's flags say, and a
// window manager may offer both in its menus; neither may change the window.
#pragma once

class QWidget;

namespace quill::app {

// Undoes a minimised, maximised or full-screen state of the window as soon as
// it gets one. Needs the window's QWindow: call it from the first showEvent.
void KeepNormalState(QWidget& window);

}  // namespace quill::app
