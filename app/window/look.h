// Fonts, colours and placement shared by both windows.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QWidget;
class QLabel;
class QComboBox;

namespace quill::app {

// "MS Sans Serif" where it exists, else a sans-serif stand-in at the same
// pixel height, with a CJK fallback for the Chinese texts.
QFont WindowFont(int pixelHeight = 11);
// The chart's face: DejaVu Sans, the sans serif it was drawn with, with the
// same CJK fallback.
QFont ChartFont(int pixelHeight);

void SetBackground(QWidget* widget, const QColor& colour);
void SetColours(QWidget* widget, const QColor& base, const QColor& text);
// Every item of a list's drop-down part this many pixels high.
void SetListItemHeight(QComboBox& combo, int height);
void CentreOnScreen(QWidget* window);
void SetupLabel(QLabel& label, const char* name, const QString& text, const QRect& bounds);

}  // namespace quill::app
