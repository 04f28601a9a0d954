// A fixed-size window that stays as it is. Qt's own title bar under Wayland
// draws minimise and maximise boxes whatever the window's flags say, and a
// window manager may offer both in its menus; neither may change the window.
#pragma once

#include <Qt>

class QWidget;

namespace quill::app {

// Undoes those of the minimised, maximised and full-screen states named in
// `undone` as soon as the window gets one. Needs the window's QWindow: call
// it from the first showEvent.
void KeepNormalState(QWidget& window, Qt::WindowStates undone);

}  // namespace quill::app
