#include "app/window/normal_state.h"

#include <QWidget>
#include <QWindow>

namespace quill::app {
namespace {

constexpr Qt::WindowStates kChangedStates =
    Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

void Restore(QWidget& window, Qt::WindowState state) {
    // A Wayland compositor gives a minimised window back only through its own
    // task list (weston has none), and a client has no request to ask for
    // it: a new surface is the way back, and hiding and showing makes one.
    // Under X11 the same unmaps and maps the window again.
    const bool minimised = state == Qt::WindowMinimized;
    if (minimised) window.hide();
    window.setWindowState(window.windowState() & ~kChangedStates);
    if (minimised) window.show();
}

}  // namespace

void KeepNormalState(QWidget& window, Qt::WindowStates undone) {
    // The QWindow's signal, not the widget's change event: QtWayland reports
    // a minimised window back as normal at once (the compositor never says),
    // so only the QWindow ever shows the state it was asked for. Queued: the
    // state comes in the middle of the title bar's own click handling.
    QObject::connect(
        window.windowHandle(), &QWindow::windowStateChanged, &window,
        [&window, undone](Qt::WindowState state) {
            if ((kChangedStates & undone).testFlag(state)) Restore(window, state);
        },
        Qt::QueuedConnection);
}

}  // namespace quill::app
