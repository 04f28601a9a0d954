// The message window: every notice of the program is shown here, one at a
// time, without making the window modal.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace quill::app {

class TForm2 : public QWidget {
    Q_OBJECT
public:
    TForm2();

    // Shows the window, brings it to the front, sets the text and the title.
    void ShowNotice(const QString& text, const QString& title);
    // The window this one belongs to (it has no task bar entry of its own and
    // stays above it), without becoming modal.
    void SetOwner(QWidget& owner);

    QLabel Label1{this};
    QPushButton Button1{this};
    QLabel Label4{this};
    QLabel Label5{this};

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Button1Click();

    bool placed_ = false;
};

}  // namespace quill::app
