// Takes a device's identity while it is present, and looks for it again.
#include "app/reconnect/device_identity.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "comm/port_names.h"

namespace quill::reconnect {

namespace fs = std::filesystem;

namespace {

// Follows links: an entry or by-id link whose device has gone is no device.
bool Present(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

std::optional<std::string> FindEntry(const std::string& entry, const Roots& roots) {
    // Only the ports directory matters here; no tty class to read.
    const comm::PortTree tree = comm::ScanPortTree(roots.ports, "", roots.dev);
    const auto found = tree.entries.find(entry);
    if (found == tree.entries.end() || !Present(found->second)) return std::nullopt;
    return found->second;
}

// Any tty number: the kernel hands out the lowest free one on each plug.
std::optional<std::string> FindSerial(const UsbSerial& usb, const Roots& roots) {
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(roots.sys) / "class/tty", ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (ReadUsbSerial(name, roots.sys) != usb) continue;
        std::string node = name;
        std::replace(node.begin(), node.end(), '!', '/');
        node = roots.dev + "/" + node;
        if (Present(node)) return node;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> FindDevice(const DeviceIdentity& identity, const Roots& roots) {
    switch (identity.kind) {
        case DeviceIdentity::Kind::Entry:
            return FindEntry(identity.entry, roots);
        case DeviceIdentity::Kind::Serial:
            return FindSerial(identity.usb, roots);
        case DeviceIdentity::Kind::Path:
            break;
    }
    if (!Present(identity.path)) return std::nullopt;
    return identity.path;
}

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
