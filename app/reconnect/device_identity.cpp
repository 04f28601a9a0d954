#include "app/reconnect/device_identity.h"

#include "comm/port_names.h"

namespace quill::reconnect {

Roots Roots::Machine() { return Roots{comm::PortsDirectory()}; }

std::optional<DeviceIdentity> TakeIdentity(const std::string& commName, const Roots& roots) {
    const comm::PortTree tree =
        comm::ScanPortTree(roots.ports, roots.sys + "/class/tty", roots.dev);
    DeviceIdentity identity;
    identity.path = comm::ResolveName(commName, tree);
    if (identity.path.empty()) return std::nullopt;
    if (const std::optional<std::string> entry = comm::EntryName(commName, tree)) {
        identity.kind = DeviceIdentity::Kind::Entry;
        identity.entry = *entry;
        return identity;
    }
    // A serial number tells this adapter from another of its kind; without
    // one, the path is all there is.
    const std::optional<UsbSerial> usb =
        ReadUsbSerial(TtyNameOf(identity.path, roots.dev), roots.sys);
    if (usb && !usb->serial.empty()) {
        identity.kind = DeviceIdentity::Kind::Serial;
        identity.usb = *usb;
    }
    return identity;
}

}  // namespace quill::reconnect
