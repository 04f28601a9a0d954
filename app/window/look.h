// Fonts, backgrounds, captions and placement shared by both windows.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QWidget;
class QLabel;

namespace quill::app {

// "MS Sans Serif" where it exists, else a sans-serif stand-in at the same
// pixel height, with a CJK fallback for the Chinese texts.
QFont WindowFont(int pixelHeight = 11);

void SetBackground(QWidget* widget, const QColor& colour);
// Where a window's frame goes in the screen's available area: centred when
// it fits; else at the area's top left, so that its title bar is on the
// screen and it can still be moved.
QPoint PlaceOnScreen(const QRect& frame, const QRect& available);
void CentreOnScreen(QWidget* window);
void SetupLabel(QLabel& label, const char* name, const QString& text, const QRect& bounds);

}  // namespace quill::app
