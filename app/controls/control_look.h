// Colours and item heights of the classic controls, set through their
// palettes so that they follow the window's table rather than the style.
#pragma once

#include <QColor>

class QWidget;
class QComboBox;

namespace quill::app {

void SetColours(QWidget* widget, const QColor& base, const QColor& text);
// Every item of a list's drop-down part this many pixels high.
void SetListItemHeight(QComboBox& combo, int height);

}  // namespace quill::app
