/*
 * An editable combo box that tracks its selected index: each pick raises OnChange with that index,
 * and each keystroke raises it with -1. SetItemIndex changes the selection silently.
 */
#include "app/combo_box.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace quill::app {

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // With no completer, typed text is never filled in from the items.
    setCompleter(nullptr);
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

void TComboBox::Changed(int newIndex) {
    itemIndex_ = newIndex;
    if (OnChange) OnChange();
}

}  // namespace quill::app
