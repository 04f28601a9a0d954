/*
 * Builds the main window's controls, connects their handlers and fills the port-setting lists.
 * Every click, list change and timer tick runs through Guarded, so an exception ends only that
 * handler. Enter and Esc are caught by an event filter on each child of this window before the
 * focused control sees them. The serial component's receive and hang-up events are forwarded to
 * their handlers directly.
 */
#include "app/form1.h"

#include <QApplication>
#include <QKeyEvent>

#include "app/beep.h"
#include "app/error_report.h"
#include "app/form2.h"
#include "app/look.h"
#include "app/port_settings.h"

namespace quill::app {

TForm1::TForm1(TForm2& form2, std::unique_ptr<WaveformView> chart)
    : QWidget(nullptr, Qt::Window),
      Chart1(std::move(chart)),
      form2_(form2) {
    BuildControls();
    SetTabOrder();
    // WireHandlers comes after BuildControls because it installs the event filter only on the
    // children that exist at that point.
    WireHandlers();
    FormCreate();
}

// The port is closed before the members go, so no thread of Comm1 can reach
// the notification bridge while it is being destroyed.
TForm1::~TForm1() { Comm1.ClosePort(); }

void TForm1::WireHandlers() {
    const std::pair<QPushButton*, void (TForm1::*)()> clicks[] = {
        {&Button1, &TForm1::Button1Click}, {&Button2, &TForm1::Button2Click},
        {&Button3, &TForm1::Button3Click}, {&Button4, &TForm1::Button4Click},
        {&Button5, &TForm1::Button5Click}, {&Button6, &TForm1::Button6Click},
        {&Button7, &TForm1::Button7Click}, {&Button8, &TForm1::Button8Click},
        {&Button9, &TForm1::Button9Click},   {&Button10, &TForm1::Button10Click},
        {&Button11, &TForm1::Button11Click}, {&Button12, &TForm1::Button12Click},
        {&Button13, &TForm1::Button13Click},
    };
    // Each button's click calls its member-function pointer on this window inside Guarded, so a
    // throwing handler is reported and the event loop goes on.
    for (auto [button, handler] : clicks) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    }
    Timer1.OnTimer = [this] { Guarded([this] { Timer1Timer(); }); };
    const std::pair<TComboBox*, void (TForm1::*)()> changes[] = {
        {&ComboBox1, &TForm1::ComboBox1Change}, {&ComboBox2, &TForm1::ComboBox2Change},
        {&ComboBox3, &TForm1::ComboBox3Change}, {&ComboBox4, &TForm1::ComboBox4Change},
        {&ComboBox5, &TForm1::ComboBox5Change},
    };
    for (auto [combo, handler] : changes)
        combo->OnChange = [this, handler] { Guarded([this, handler] { (this->*handler)(); }); };
    ComboBox1.OnDropDown = [this] { Guarded([this] { ShowPortTooltips(); }); };
    // The receive and hang-up events are assigned; the others stay empty.
    Comm1.OnReceiveData = [this](comm::TComm& sender, const uint8_t* buffer, uint16_t length) {
        Comm1ReceiveData(sender, buffer, length);
    };
    Comm1.OnRequestHangup = [this](comm::TComm& sender) { Comm1RequestHangup(sender); };

    // Enter and Esc reach us before the focused control handles them; the
    // lists' drop-downs are windows of their own and keep their keys.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->window() == this) w->installEventFilter(this);
}

void TForm1::ShowNotice(const QString& text, const QString& title) {
    form2_.ShowNotice(text, title);
}

void TForm1::FormCreate() {
    // Port names run from COM1 to COM<kPortCount>, so index 0 is COM1.
    for (int i = 1; i <= kPortCount; ++i) ComboBox1.addItem(QStringLiteral("COM%1").arg(i));
    for (uint32_t rate : kBaudRates) ComboBox2.addItem(QString::number(rate));
    // Data bits 4 to 9 make six items, so index 4, set below, selects 8 data bits.
    for (int bits = 4; bits <= 9; ++bits) ComboBox3.addItem(QStringLiteral("数据位%1位").arg(bits));
    ComboBox4.addItems({QStringLiteral("无校验None"), QStringLiteral("偶校验Even"),
                        QStringLiteral("奇校验Odd"), QStringLiteral("标志Mark"),
                        QStringLiteral("空Space")});
    ComboBox5.addItems(
        {QStringLiteral("停止位1"), QStringLiteral("停止位1.5"), QStringLiteral("停止位2")});

    ComboBox1.SetItemIndex(0);
    // Index 16 of kBaudRates is 9600.
    ComboBox2.SetItemIndex(16);
    ComboBox3.SetItemIndex(4);
    ComboBox4.SetItemIndex(0);
    ComboBox5.SetItemIndex(0);
    PortOpen = 0;
    ShowPortTooltips();
}

// While Button10 is enabled this only shows a thank-you notice. Otherwise it toggles its own
// caption: COM-16 becomes COM-10, and any other caption becomes COM-16.
void TForm1::Button6Click() {
    Beep();
    // The total is cleared before either branch, so it also resets when only the notice is shown.
    RunningTotal = 0.0;
    if (Button10.isEnabled()) {
        ShowNotice(QStringLiteral("感谢您使用Quillmont！"), QStringLiteral("谢谢！"));
        return;
    }
    Button6.setText(Button6.text() != QLatin1String("COM-16") ? QStringLiteral("COM-16")
                                                             : QStringLiteral("COM-10"));
}

void TForm1::Button9Click() {
    Beep();
    close();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses are handled, and not while a popup such as a list's drop-down is open;
    // everything else goes to the default filter.
    if (event->type() != QEvent::KeyPress || QApplication::activePopupWidget())
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // A focused button takes Enter itself; anywhere else it means Sum.
        auto* focused = qobject_cast<QPushButton*>(watched);
        (focused ? focused : &Button3)->click();
        // Returning true consumes the key, so the focused control does not also act on it.
        return true;
    }
    if (key == Qt::Key_Escape) {
        // Esc clicks Button9, which closes the window.
        Button9.click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::showEvent(QShowEvent* event) {
    // The flag limits centring to the first show, so later shows keep the window wherever it was
    // moved.
    if (!placed_) {
        placed_ = true;
        CentreOnScreen(this);
    }
    QWidget::showEvent(event);
}

}  // namespace quill::app
