// --reconnect: a removed device that comes back is opened again. While the
// window waits the port counts as open (Close COM ends the wait, a list
// change tries the port at once), so the display mode and settings stay as
// they were and the reopen uses them.
#include "app/window/form1.h"

namespace quill::app {

// After each open that worked: how the device will be known when it returns.
void TForm1::RememberDevice() {
    if (start_.reconnect) identity_ = reconnect::TakeIdentity(Comm1.CommName());
}

// At a removal; false when there is nothing to wait for.
bool TForm1::AwaitDevice() {
    if (!start_.reconnect || !identity_) return false;
    portReturn_.Arm(*identity_);
    return true;
}

void TForm1::StopAwaitingDevice() { portReturn_.Cancel(); }

// The device is back at path. An open refused now (udev may not have given
// the node its group yet) is tried again at the next change.
void TForm1::DeviceBack(const QString& path) {
    if (!portReturn_.Armed()) return;
    Comm1.SetCommName(path.toStdString());
    try {
        Comm1.OpenPort();
    } catch (const comm::ECommsError&) {
        return;
    }
    portReturn_.Cancel();
    NoteOpen("reopen", path.toStdString());
    ShowNotice(QStringLiteral("串口已经重新打开！"), QStringLiteral("成功！"));
}

}  // namespace quill::app
