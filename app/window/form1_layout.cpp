// Positions, sizes, colours, fonts and tab order of the main window's controls.
#include <QLineEdit>
#include <limits>

#include "app/controls/control_look.h"
#include "app/window/captions.h"
#include "app/window/form1.h"
#include "app/window/look.h"

namespace quill::app {
namespace {

const QColor kSkyBlue(166, 202, 240);
const QColor kMoneyGreen(192, 220, 192);
const QColor kNavy(0, 0, 128);
const QColor kRed(255, 0, 0);
const QColor kGrayText(128, 128, 128);
const QColor kWhite(255, 255, 255);
const QColor kBlue(0, 0, 255);
const QColor kLime(0, 255, 0);

void SetupEdit(TEdit& edit, const char* name, const char* accessible, const QRect& bounds,
               const QColor& base, const QColor& text) {
    edit.setObjectName(QString::fromLatin1(name));
    edit.setAccessibleName(QString::fromLatin1(accessible));
    edit.setGeometry(bounds);
    edit.setFont(WindowFont(13));
    edit.setFrame(false);
    edit.SetColours(base, text);
    // QLineEdit silently cuts a text at 32767 characters; a pasted send area
    // or operand must arrive whole.
    edit.setMaxLength(std::numeric_limits<int>::max());
}

void SetupCombo(TComboBox& combo, const char* name, const char* accessible, int left) {
    combo.setObjectName(QString::fromLatin1(name));
    // Qt names a list by its current text on Linux; the description keeps
    // what the list is for within reach of a screen reader.
    combo.setAccessibleName(QString::fromLatin1(accessible));
    combo.setAccessibleDescription(QString::fromLatin1(accessible));
    combo.setGeometry(left, 216, 83, 21);
    combo.setFont(WindowFont(11));
    SetColours(&combo, kBlue, kLime);
    SetListItemHeight(combo, 13);
}

void SetupButton(QPushButton& button, const char* name, const char* caption, const QRect& bounds) {
    button.setObjectName(QString::fromLatin1(name));
    button.setText(QString::fromLatin1(caption));
    button.setGeometry(bounds);
    // The window's default and cancel roles are ours (see eventFilter), not Qt's.
    button.setAutoDefault(false);
    button.setDefault(false);
}

}  // namespace

void TForm1::BuildControls() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quillmont"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(454, Chart1 ? 462 : 278);
    SetBackground(this, kSkyBlue);
    setFont(WindowFont(11));

    SetupLabel(Label1, "Label1", QStringLiteral("1"), QRect(4, 8, 6, 13));
    SetupLabel(Label2, "Label2", QStringLiteral("2"), QRect(4, 40, 6, 13));
    SetupLabel(Label3, "Label3", QStringLiteral("R"), QRect(4, 72, 8, 13));
    SetupLabel(Label4, "Label4", QStringLiteral("Send Data Area ："), QRect(8, 104, 91, 13));
    SetupLabel(Label5, "Label5", QStringLiteral("Receive Data Area ："), QRect(8, 152, 106, 13));
    SetupLabel(Label6, "Label6",
               QStringLiteral("COM Port ：         Baud Rate ：        Data Bit ：           "
                              "Parity Check ：    Stop Bit ："),
               QRect(8, 200, 403, 13));

    SetupEdit(Edit1, "Edit1", "First operand", QRect(16, 8, 190, 24), kMoneyGreen, kNavy);
    SetupEdit(Edit2, "Edit2", "Second operand", QRect(16, 40, 190, 24), kMoneyGreen, kNavy);
    SetupEdit(Edit3, "Edit3", "Result", QRect(16, 72, 190, 24), kMoneyGreen, kRed);
    // The calculator's numbers take a point on every layout; the send area
    // is data and keeps what the layout types.
    for (TEdit* operand : {&Edit1, &Edit2, &Edit3}) operand->SetKeypadPoint(true);
    SetupEdit(Edit4, "Edit4", "Send data area", QRect(8, 120, 439, 24), kGrayText, kWhite);
    SetupEdit(Edit5, "Edit5", "Receive data area", QRect(8, 168, 439, 24), kGrayText, kWhite);

    SetupCombo(ComboBox1, "ComboBox1", "Port", 8);
    SetupCombo(ComboBox2, "ComboBox2", "Baud rate", 97);
    SetupCombo(ComboBox3, "ComboBox3", "Data bits", 186);
    SetupCombo(ComboBox4, "ComboBox4", "Parity", 275);
    SetupCombo(ComboBox5, "ComboBox5", "Stop bits", 364);

    SetupButton(Button1, "Button1", "+", QRect(212, 8, 75, 25));
    SetupButton(Button2, "Button2", "-", QRect(212, 40, 75, 25));
    SetupButton(Button4, "Button4", "*", QRect(292, 8, 75, 25));
    SetupButton(Button5, "Button5", "/", QRect(292, 40, 75, 25));
    SetupButton(Button3, "Button3", "Sum", QRect(212, 72, 75, 25));
    SetupButton(Button6, "Button6", kAbout.data(), QRect(292, 72, 75, 25));
    SetupButton(Button7, "Button7", kHexToDec.data(), QRect(372, 8, 75, 25));
    SetupButton(Button8, "Button8", "X ^ Y", QRect(372, 40, 75, 25));
    SetupButton(Button9, "Button9", "Exit", QRect(372, 72, 75, 25));
    SetupButton(Button10, "Button10", "Open COM", QRect(8, 248, 97, 25));
    SetupButton(Button11, "Button11", "Close COM", QRect(122, 248, 97, 25));
    SetupButton(Button12, "Button12", "Send Data", QRect(235, 248, 97, 25));
    SetupButton(Button13, "Button13", kSendSum.data(), QRect(349, 248, 97, 25));

    if (Chart1) {
        Chart1->setParent(this);
        Chart1->setObjectName(QStringLiteral("Chart1"));
        Chart1->setAccessibleName(QStringLiteral("Waveform"));
        Chart1->setGeometry(8, 280, 440, 177);
        // Nothing in the chart takes focus (its view says so too), so Tab
        // goes from ComboBox5 back to Edit1.
        Chart1->setFocusPolicy(Qt::NoFocus);
    }
}

void TForm1::SetTabOrder() {
    QWidget* order[] = {&Edit1,     &Edit2,    &Edit3,    &ComboBox1, &ComboBox2, &ComboBox3,
                        &ComboBox4, &Edit4,    &Edit5,    &Button1,   &Button2,   &Button4,
                        &Button5,   &Button3,  &Button6,  &Button7,   &Button8,   &Button9,
                        &Button10,  &Button11, &Button12, &Button13,  &ComboBox5};
    for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
}

}  // namespace quill::app
