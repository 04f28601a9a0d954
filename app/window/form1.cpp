#include "app/window/form1.h"

#include <QApplication>
#include <QKeyEvent>

#include "app/errors/error_report.h"
#include "app/port/port_settings.h"
#include "app/sound/beep.h"
#include "app/window/captions.h"
#include "app/window/form2.h"
#include "app/window/look.h"
#include "app/window/normal_state.h"

namespace quill::app {

TForm1::TForm1(TForm2& form2, std::unique_ptr<WaveformView> chart, PortTooltipCache::Scan scanPorts)
    : QWidget(nullptr, Qt::Window),
      Chart1(std::move(chart)),
      form2_(form2),
      portTips_(static_cast<int>(PortList().Items().size()), std::move(scanPorts), this) {
    BuildControls();
    SetTabOrder();
    WireHandlers();
    FormCreate();
}

// The port is closed before the members go, so no thread of Comm1 can reach
// the notification bridge while it is being destroyed.
TForm1::~TForm1() {
    if (PortOpen != 0 && Comm1.IsOpen()) NoteEvent("close");
    Comm1.ClosePort();
}

void TForm1::WireHandlers() {
    const std::pair<QPushButton*, void (TForm1::*)()> clicks[] = {
        {&Button1, &TForm1::Button1Click},   {&Button2, &TForm1::Button2Click},
        {&Button3, &TForm1::Button3Click},   {&Button4, &TForm1::Button4Click},
        {&Button5, &TForm1::Button5Click},   {&Button6, &TForm1::Button6Click},
        {&Button7, &TForm1::Button7Click},   {&Button8, &TForm1::Button8Click},
        {&Button9, &TForm1::Button9Click},   {&Button10, &TForm1::Button10Click},
        {&Button11, &TForm1::Button11Click}, {&Button12, &TForm1::Button12Click},
        {&Button13, &TForm1::Button13Click},
    };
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
    connect(&portWatch_, &PortWatch::PortsMayHaveChanged, this,
            [this] { Guarded([this] { portTips_.Rescan(); }); });
    connect(&portReturn_, &PortReturn::DeviceBack, this,
            [this](const QString& path) { Guarded([this, path] { DeviceBack(path); }); });
    connect(&portTips_, &PortTooltipCache::Scanned, this,
            [this] { Guarded([this] { ApplyPortTooltips(); }); });
    // The receive and hang-up events are assigned; the others stay empty.
    Comm1.OnReceiveData = [this](comm::TComm& sender, const uint8_t* buffer, uint16_t length) {
        Comm1ReceiveData(sender, buffer, length);
    };
    Comm1.OnRequestHangup = [this](comm::TComm& sender) { Comm1RequestHangup(sender); };

    // Enter and Esc reach us before the focused control handles them, and
    // when no control has the focus; the lists' drop-downs are windows of
    // their own and keep their keys.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->window() == this) w->installEventFilter(this);
    installEventFilter(this);
}

void TForm1::ShowNotice(const QString& text, const QString& title) {
    form2_.ShowNotice(text, title);
}

namespace {

// Fills a list with its items and selects its default.
template <typename Value>
void Fill(TComboBox& combo, const SettingList<Value>& list) {
    for (const auto& item : list.Items()) combo.addItem(item.caption);
    combo.SetItemIndex(list.DefaultIndex());
}

}  // namespace

void TForm1::FormCreate() {
    Fill(ComboBox1, PortList());
    Fill(ComboBox2, BaudRateList());
    Fill(ComboBox3, ByteSizeList());
    Fill(ComboBox4, ParityList());
    Fill(ComboBox5, StopBitsList());
    PortOpen = 0;
    portTips_.Rescan();
}

void TForm1::Button6Click() {
    Beep();
    RunningTotal = 0.0;
    if (Button10.isEnabled()) {
        ShowNotice(QStringLiteral("感谢您使用Quillmont！"), QStringLiteral("谢谢！"));
        return;
    }
    Button6.setText(Button6.text() != kHexMode ? kHexMode : kCharacterMode);
}

void TForm1::Button9Click() {
    Beep();
    close();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || QApplication::activePopupWidget())
        return QWidget::eventFilter(watched, event);
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    // The default and cancel keys are the plain keys; the keypad's Enter is Enter.
    if ((keyEvent->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QWidget::eventFilter(watched, event);
    const int key = keyEvent->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // A focused button takes Enter itself; anywhere else it means Sum.
        auto* focused = qobject_cast<QPushButton*>(watched);
        (focused ? focused : &Button3)->click();
        return true;
    }
    if (key == Qt::Key_Escape) {
        Button9.click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Neither maximised nor full screen fits a fixed window. Qt's own title bar
// under Wayland has a minimise box whatever the flags say, and a compositor
// need not offer a way back; elsewhere the window manager honours the flags,
// and a minimise it makes anyway (show the desktop) is the user's.
Qt::WindowStates TForm1::StatesToUndo() {
    Qt::WindowStates states = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (QGuiApplication::platformName() == QLatin1String("wayland")) states |= Qt::WindowMinimized;
    return states;
}

void TForm1::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        CentreOnScreen(this);
        form2_.SetOwner(*this);
        KeepNormalState(*this, StatesToUndo());
    }
    QWidget::showEvent(event);
}

}  // namespace quill::app
