// Faces, colours and item heights of the classic controls, colours set
// through their palettes so that they follow the window's table rather than
// the style.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;
class QComboBox;

namespace quill::app {

// `latinFamily` at a pixel height, falling back to a CJK face for the
// Chinese texts, which every window and the chart show.
QFont FaceWithCjkFallback(const QString& latinFamily, int pixelHeight);

void SetColours(QWidget* widget, const QColor& base, const QColor& text);
// Every item of a list's drop-down part this many pixels high.
void SetListItemHeight(QComboBox& combo, int height);

}  // namespace quill::app
