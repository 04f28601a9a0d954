#include "app/controls/edit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <algorithm>

namespace quill::app {

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {}

void TEdit::SetText(const QString& text) {
    setText(text);
    setCursorPosition(0);
}

QString TEdit::FirstLine(const QString& text) {
    const auto end = std::find_if(text.begin(), text.end(), [](QChar c) {
        return c == QLatin1Char('\r') || c == QLatin1Char('\n');
    });
    return text.left(end - text.begin());
}

void TEdit::PasteFrom(QClipboard::Mode mode) {
    if (isReadOnly()) return;
    const QString line = FirstLine(QGuiApplication::clipboard()->text(mode));
    if (!line.isEmpty() || hasSelectedText()) insert(line);
}

namespace {

// The keypad's decimal key: a German or French layout makes it a comma, an
// Arabic one U+066B.
bool IsKeypadDecimal(const QKeyEvent& event) {
    if (!(event.modifiers() & Qt::KeypadModifier) || event.text().size() != 1) return false;
    const QChar c = event.text().front();
    return c == u'.' || c == u',' || c == QChar(0x066B);
}

}  // namespace

void TEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        PasteFrom(QClipboard::Clipboard);
        event->accept();
        return;
    }
    if (keypadPoint_ && IsKeypadDecimal(*event)) {
        // Typed as the key it stands for, so a selection or read-only edit
        // is handled as for any other key.
        QKeyEvent point(QEvent::KeyPress, Qt::Key_Period, event->modifiers(), QStringLiteral("."),
                        event->isAutoRepeat(), static_cast<ushort>(event->count()));
        QLineEdit::keyPressEvent(&point);
        event->setAccepted(point.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// X11's middle-button paste of the selection.
void TEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        PasteFrom(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The standard menu's Paste, known by the caption Qt gives it (its
    // shortcut follows a tab).
    for (QAction* action : menu->actions()) {
        if (action->text().section(QLatin1Char('\t'), 0, 0) != QLineEdit::tr("&Paste")) continue;
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, [this] { PasteFrom(QClipboard::Clipboard); });
    }
    menu->popup(event->globalPos());
}

void TEdit::dropEvent(QDropEvent* event) {
    const QString text = event->mimeData()->text();
    const QString line = FirstLine(text);
    if (line == text) {
        QLineEdit::dropEvent(event);
        return;
    }
    QMimeData firstLine;
    firstLine.setText(line);
    QDropEvent trimmed(event->position(), event->possibleActions(), &firstLine, event->buttons(),
                       event->modifiers());
    QLineEdit::dropEvent(&trimmed);
    event->setDropAction(trimmed.dropAction());
    event->setAccepted(trimmed.isAccepted());
}

void TEdit::SetColours(const QColor& base, const QColor& text) {
    base_ = base;
    text_ = text;
    ApplyColours();
}

// A style sheet takes over the palette, so the colours go into the sheet with
// the flat border. Qt keeps drawing a selection when the edit loses the focus
// to another window; the selection colours of an unfocused edit are its own.
void TEdit::ApplyColours() {
    const QString hidden = QStringLiteral("selection-background-color: %1; selection-color: %2; ")
                               .arg(base_.name(), text_.name());
    const QString sheet =
        QStringLiteral("QLineEdit { border: 1px solid black; background-color: %1; color: %2; %3}")
            .arg(base_.name(), text_.name(), hasFocus() ? QString() : hidden);
    if (sheet != styleSheet()) setStyleSheet(sheet);
}

void TEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (base_.isValid()) ApplyColours();
}

void TEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (base_.isValid()) ApplyColours();
}

}  // namespace quill::app
