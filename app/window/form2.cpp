#include "app/window/form2.h"

#include <QWindow>

#include "app/errors/error_report.h"
#include "app/sound/beep.h"
#include "app/window/look.h"

namespace quill::app {

TForm2::TForm2() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("Form2"));
    // The program ends with the main window, whether or not this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    // A dialog-type window, so that the window system honours its owner.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Client area of a 276 x 117 window with a sizeable border and a caption.
    resize(268, 86);
    SetBackground(this, QColor(128, 128, 128));
    setFont(WindowFont());

    SetupLabel(Label1, "Label1", QString(), QRect(30, 20, 220, 13));
    SetupLabel(Label4, "Label4", QString(), QRect(192, 48, 71, 13));
    SetupLabel(Label5, "Label5", QString(), QRect(176, 64, 89, 13));

    Button1.setObjectName(QStringLiteral("Button1"));
    Button1.setText(QStringLiteral("Ok"));
    Button1.setGeometry(96, 56, 75, 25);
    Button1.setFocus();
    // A focused classic button takes Enter as well as Space.
    Button1.setAutoDefault(true);
    connect(&Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });
}

void TForm2::ShowNotice(const QString& text, const QString& title) {
    show();
    raise();
    activateWindow();
    Label1.setText(text);
    setWindowTitle(title);
}

void TForm2::SetOwner(QWidget& owner) {
    winId();
    owner.winId();
    windowHandle()->setTransientParent(owner.windowHandle());
}

void TForm2::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        CentreOnScreen(this);
    }
    QWidget::showEvent(event);
}

void TForm2::Button1Click() {
    Beep();
    close();
}

}  // namespace quill::app
