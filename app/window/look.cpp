#include "app/window/look.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

#include "app/controls/control_look.h"

namespace quill::app {

QFont WindowFont(int pixelHeight) {
    // FreeSans sets the Latin captions within a pixel or two of the widths the
    // fixed label boxes were drawn for; DejaVu Sans runs a tenth wider and cuts
    // them. "MS Sans Serif" is not asked for: where it exists on Linux it is a
    // single 13-pixel bitmap strike, which drags the CJK fallback up to 13 px
    // and pushes every full-width colon out of its box.
    return FaceWithCjkFallback(QStringLiteral("FreeSans"), pixelHeight);
}

void SetBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QPoint PlaceOnScreen(const QRect& frame, const QRect& available) {
    if (frame.width() > available.width() || frame.height() > available.height())
        return available.topLeft();
    QRect placed = frame;
    placed.moveCenter(available.center());
    return placed.topLeft();
}

void CentreOnScreen(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    window->move(PlaceOnScreen(window->frameGeometry(), screen->availableGeometry()));
}

void SetupLabel(QLabel& label, const char* name, const QString& text, const QRect& bounds) {
    label.setObjectName(QString::fromLatin1(name));
    label.setText(text);
    label.setGeometry(bounds);
    label.setWordWrap(false);
}

}  // namespace quill::app
