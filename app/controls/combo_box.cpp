/*
 * An editable combo box that tracks its selected index. Picks and keystrokes raise OnChange, with
 * -1 for typed text, and OnDropDown runs before the list opens. SetItemIndex selects without
 * raising either.
 */
#include "app/controls/combo_box.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QWheelEvent>

namespace quill::app {

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setFocusPolicy(Qt::StrongFocus);
    setMaxVisibleItems(8);
    connect(this, &QComboBox::activated, this, [this](int index) { Changed(index); });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { Changed(-1); });
}

void TComboBox::SetItemIndex(int index) {
    QSignalBlocker block(this);
    setCurrentIndex(index);
    itemIndex_ = currentIndex();
}

void TComboBox::showPopup() {
    if (OnDropDown) OnDropDown();
    QComboBox::showPopup();
}

void TComboBox::wheelEvent(QWheelEvent* event) {
    // An ignored wheel event goes on to the parent, so scrolling over an unfocused box scrolls
    // whatever holds it.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void TComboBox::Changed(int newIndex) {
    itemIndex_ = newIndex;
    if (OnChange) OnChange();
}

}  // namespace quill::app
