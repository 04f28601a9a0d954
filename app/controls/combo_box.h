// A drop-down list that also accepts typed text, with the selection rules the
// window relies on: a typed text leaves no selected item (index -1), every pick
// and every keystroke raises OnChange, selecting from code raises nothing, and
// typed text never becomes an item. As a classic drop-down list, it follows
// the wheel only while it has the focus, and the wheel never gives it the
// focus: a wheel turned while the pointer passes over it changes nothing.
#pragma once

#include <QComboBox>
#include <functional>

namespace quill::app {

class TComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TComboBox(QWidget* parent);

    int ItemIndex() const { return itemIndex_; }
    // Selects from code: no change event.
    void SetItemIndex(int index);

    std::function<void()> OnChange;
    // Just before the item list drops down.
    std::function<void()> OnDropDown;

    void showPopup() override;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void Changed(int newIndex);

    int itemIndex_ = -1;
};

}  // namespace quill::app
