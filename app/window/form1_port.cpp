// Port settings, Open COM, Close COM and the reopen after a list change.
#include <algorithm>

#include "app/port/port_settings.h"
#include "app/sound/beep.h"
#include "app/window/captions.h"
#include "app/window/form1.h"
#include "comm/port_names.h"

namespace quill::app {

void TForm1::Button10Click() {
    Beep();
    const int port = ComboBox1.ItemIndex();
    const int rate = ComboBox2.ItemIndex();
    const int bits = ComboBox3.ItemIndex();
    const int parity = ComboBox4.ItemIndex();
    const QString error = QStringLiteral("错误！");
    const QString attention = QStringLiteral("注意！");
    if (port == -1) return ShowNotice(QStringLiteral("你还没选择串口！"), error);
    if (rate == -1) return ShowNotice(QStringLiteral("你还没选择波特率！"), error);
    if (bits == -1) return ShowNotice(QStringLiteral("你还没选择数据位！"), error);
    if (parity == -1) return ShowNotice(QStringLiteral("你还没选择校验方式！"), error);
    if (const auto size = ByteSizeList().At(bits); size && !size->refusal.isEmpty())
        return ShowNotice(size->refusal, attention);

    ApplyPort();
    ApplyBaudRate();
    ApplyByteSize();
    ApplyParity();
    ApplyStopBits();
    SetButtonEnabled(Button10, true);
    SetButtonEnabled(Button11, false);
    OpenComm1();
    PortOpen = 1;
    ShowNotice(QStringLiteral("串口已经成功打开！"), QStringLiteral("成功！"));
    Button6.setText(start_.hex ? kHexMode : kCharacterMode);
    SetButtonEnabled(Button10, false);
    SetButtonEnabled(Button11, true);
}

void TForm1::Button11Click() {
    Beep();
    StopAwaitingDevice();
    if (PortOpen != 0) {
        Comm1.ClosePort();
        NoteEvent("close");
        ShowNotice(QStringLiteral("串口已经成功关闭！"), QStringLiteral("成功！"));
        PortOpen = 0;
    } else {
        ShowNotice(QStringLiteral("串口还没打开，无法关闭！"), QStringLiteral("错误！"));
    }
    ShowPortClosed();
}

// The device went away (an adapter pulled out), or a thread of Comm1 had to
// stop: nothing more is received or sent, so close the port as Close COM
// does and say so rather than look open. Both threads ask; the second
// request finds the port closed already. A request of an earlier opening
// (posted before a reopen) is about a device that is no longer in use.
void TForm1::Comm1RequestHangup(comm::TComm& Sender) {
    if (PortOpen == 0 || !Comm1.IsOpen() || Sender.EventOpening() != Sender.Opening()) return;
    Comm1.ClosePort();
    NoteEvent("removal");
    ShowNotice(QStringLiteral("串口已经断开！"), QStringLiteral("错误！"));
    // With --reconnect the port stays open to the user while the device is away.
    if (AwaitDevice()) return;
    PortOpen = 0;
    ShowPortClosed();
}

void TForm1::ShowPortClosed() {
    SetButtonEnabled(Button10, true);
    SetButtonEnabled(Button11, false);
    Button6.setText(kAbout);
}

// Qt hands the focus of a button being disabled on to the next control, so
// that Enter or Space would press Send Data after Open COM. The window takes
// the focus itself instead: no control has it, and Enter means Sum.
void TForm1::SetButtonEnabled(QPushButton& button, bool enabled) {
    if (!enabled && focusWidget() == &button) setFocus(Qt::OtherFocusReason);
    button.setEnabled(enabled);
}

void TForm1::ApplyPort() {
    if (auto name = PortList().At(ComboBox1.ItemIndex())) Comm1.SetCommName(*name);
}

void TForm1::ApplyBaudRate() {
    if (auto rate = SelectedRate()) Comm1.SetBaudRate(*rate);
}

void TForm1::ApplyByteSize() {
    const auto size = ByteSizeList().At(ComboBox3.ItemIndex());
    if (!size) return;
    if (size->size) Comm1.SetByteSize(*size->size);
    if (!size->refusal.isEmpty()) ShowNotice(size->refusal, QStringLiteral("注意！"));
}

void TForm1::ApplyParity() {
    if (auto parity = ParityList().At(ComboBox4.ItemIndex())) {
        Comm1.SetParityCheck(parity->check);
        Comm1.SetParity(parity->parity);
    }
}

void TForm1::ApplyStopBits() {
    if (auto stop = StopBitsList().At(ComboBox5.ItemIndex())) Comm1.SetStopBits(*stop);
}

// A refusal may have a reason the port list's tooltip can name (the
// program that holds the port): it looks again either way.
void TForm1::OpenComm1() {
    const std::string device = comm::ResolveCommName(Comm1.CommName());
    // Whether it opens or not, the wait for a removed device is over.
    StopAwaitingDevice();
    try {
        Comm1.OpenPort();
    } catch (...) {
        portTips_.OpenOutcome(device, false);
        throw;
    }
    portTips_.OpenOutcome(device, true);
    RememberDevice();
    NoteOpen("open", device);
}

// A change while the port is open closes it, sets the one property and opens
// it again; while closed the next Open COM reads all five lists.
void TForm1::ReopenWith(void (TForm1::*apply)()) {
    if (Button10.isEnabled()) return;
    Comm1.ClosePort();
    (this->*apply)();
    OpenComm1();
}

void TForm1::ComboBox1Change() { ReopenWith(&TForm1::ApplyPort); }
void TForm1::ComboBox2Change() { ReopenWith(&TForm1::ApplyBaudRate); }
void TForm1::ComboBox3Change() { ReopenWith(&TForm1::ApplyByteSize); }
void TForm1::ComboBox4Change() { ReopenWith(&TForm1::ApplyParity); }
void TForm1::ComboBox5Change() { ReopenWith(&TForm1::ApplyStopBits); }

// The list drops down at once with the tooltips found last. A ports
// directory named anew (its variable changed) is scanned and watched now;
// a change in the folders watched already is on its way.
void TForm1::ShowPortTooltips() {
    portWatch_.Rewatch();
    portTips_.RescanIfMoved();
    ApplyPortTooltips();
}

void TForm1::ApplyPortTooltips() {
    const std::vector<QString>& tips = portTips_.Tips();
    const int count = std::min(ComboBox1.count(), static_cast<int>(tips.size()));
    for (int i = 0; i < count; ++i)
        ComboBox1.setItemData(i, tips[static_cast<size_t>(i)], Qt::ToolTipRole);
}

}  // namespace quill::app
