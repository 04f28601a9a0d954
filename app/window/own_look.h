// One look for both windows whatever the desktop hands Qt: Qt's own Fusion
// style and Qt's default light palette, the look the windows were laid out on.
#pragma once

#include <QColor>
#include <QPalette>

class QApplication;

namespace quill::app {

// Disabled text: Fusion's own (190 grey on a 239 button face) reads at 1.6:1;
// this grey reaches 3:1 on the face.
inline constexpr QRgb kDisabledText = 0x808080;

// Qt's default Fusion palette in its light form, every role of every colour
// group set, the inactive group as the active one; only the disabled text
// is darker.
QPalette OwnPalette();

// Sets the Fusion style and OwnPalette() for the whole application, so that no
// platform theme or style reaches the windows, their lists' drop-downs, menus
// or tooltips. Call it before any window is made.
void UseOwnLook(QApplication& application);

}  // namespace quill::app
