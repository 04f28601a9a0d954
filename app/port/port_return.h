// Waits for a removed device to come back, for a reconnect. Armed with the
// identity the port's device had when it was opened, it looks for that
// device (reconnect::FindDevice) whenever the port watch says the device
// folders changed: no timer of its own. Each look that finds the device says
// where it is; it stays armed until cancelled, so a reopen that failed (udev
// may not have given the node its group yet) is tried again at the next
// change, and the owner cancels once the port is open again, or closed.
//
// Use: take the identity when the port opens (reconnect::TakeIdentity), Arm
// it at the removal, open the path DeviceBack gives with the port's
// settings and Cancel once that open succeeded; Close COM cancels too.
#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "app/port/port_watch.h"
#include "app/reconnect/device_identity.h"

namespace quill::app {

class PortReturn : public QObject {
    Q_OBJECT
public:
    explicit PortReturn(PortWatch& watch, QObject* parent = nullptr);

    // Waits for this device, in place of any other.
    void Arm(reconnect::DeviceIdentity identity);
    void Cancel() { identity_.reset(); }
    bool Armed() const { return identity_.has_value(); }

signals:
    // The device is present at `path`; the receiver may Cancel at once.
    void DeviceBack(const QString& path);

private:
    void Look();

    std::optional<reconnect::DeviceIdentity> identity_;
};

}  // namespace quill::app
