// A single-line edit with the manners of a classic one: a text the program
// writes shows from its start, a paste or a drop keeps only the first line
// of what it brings, and the selection shows only while the edit has the
// focus.
#pragma once

#include <QClipboard>
#include <QColor>
#include <QLineEdit>

namespace quill::app {

class TEdit : public QLineEdit {
public:
    explicit TEdit(QWidget* parent);

    // The text as the program writes it: the caret goes to 0, so the start
    // of a long text is what shows.
    void SetText(const QString& text);
    // Background and text colours (the border is flat).
    void SetColours(const QColor& base, const QColor& text);
    // The keypad's decimal key types a point, whatever the keyboard layout
    // makes of it: for edits whose numbers take a point.
    void SetKeypadPoint(bool on) { keypadPoint_ = on; }

    // A text up to its first line break (CR or LF).
    static QString FirstLine(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void PasteFrom(QClipboard::Mode mode);
    void ApplyColours();

    QColor base_, text_;
    bool keypadPoint_ = false;
};

}  // namespace quill::app
