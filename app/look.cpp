/*
 * Small helpers for the window's look: a font with fallback families, palette colours, label
 * setup, and centring a window on its screen.
 */
#include "app/look.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

namespace quill::app {

QFont WindowFont(int pixelHeight) {
    QFont font;
    // Families are tried in order, and the sans-serif style hint applies when none of them is
    // installed.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    return font;
}

void SetBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // Without auto-fill, the Window colour is not painted behind the widget.
    widget->setAutoFillBackground(true);
}

void SetColours(QWidget* widget, const QColor& base, const QColor& text) {
    QPalette palette = widget->palette();
    for (auto role : {QPalette::Base, QPalette::Button}) palette.setColor(role, base);
    for (auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        palette.setColor(role, text);
    widget->setPalette(palette);
}

void CentreOnScreen(QWidget* window) {
    // When the window reports no screen, the primary screen is used; with neither, the window is
    // not moved.
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // The frame geometry includes the title bar, so the whole decorated window is centred.
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void SetupLabel(QLabel& label, const char* name, const QString& text, const QRect& bounds) {
    label.setObjectName(QString::fromLatin1(name));
    label.setText(text);
    label.setGeometry(bounds);
    label.setWordWrap(false);
}

}  // namespace quill::app
