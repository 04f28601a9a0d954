/*
 * Reads a tty's USB facts from sysfs, starting at the tty's device directory and walking up toward
 * the root. TtyNameOf maps a device node to the name sysfs uses for it.
 */
#include "app/reconnect/usb_serial.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace quill::reconnect {

namespace fs = std::filesystem;

namespace {

// The first line of a sysfs attribute; "" when it is missing.
std::string ReadAttribute(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    // A missing file leaves the stream failed and the line empty.
    std::getline(in, line);
    return line;
}

bool Has(const fs::path& file) {
    std::error_code ec;
    return fs::exists(file, ec);
}

}  // namespace

std::optional<UsbSerial> ReadUsbSerial(const std::string& ttyName, const std::string& sysRoot) {
    if (ttyName.empty()) return std::nullopt;
    std::error_code ec;
    // cdc_acm's tty device is the USB interface; usb-serial's is a port
    // below the interface, with its number.
    const fs::path device = fs::canonical(fs::path(sysRoot) / "class/tty" / ttyName / "device", ec);
    if (ec) return std::nullopt;
    UsbSerial usb;
    usb.port = ReadAttribute(device / "port_number");
    // has_relative_path turns false at "/", which ends the walk. The nearest bInterfaceNumber is
    // kept, and the first directory holding idVendor is taken as the USB device. A tty with no
    // such ancestor gives nothing.
    for (fs::path dir = device; dir.has_relative_path(); dir = dir.parent_path()) {
        if (usb.interface.empty() && Has(dir / "bInterfaceNumber"))
            usb.interface = ReadAttribute(dir / "bInterfaceNumber");
        if (Has(dir / "idVendor")) {
            usb.vendor = ReadAttribute(dir / "idVendor");
            usb.product = ReadAttribute(dir / "idProduct");
            usb.serial = ReadAttribute(dir / "serial");
            return usb;
        }
    }
    return std::nullopt;
}

std::string TtyNameOf(const std::string& path, const std::string& devDir) {
    std::error_code ec;
    const fs::path node = fs::canonical(path, ec);
    if (ec) return "";
    const fs::path dev = fs::canonical(devDir, ec);
    if (ec) return "";
    const fs::path relative = node.lexically_relative(dev);
    // An empty result or a leading ".." means the node lies outside devDir. devDir is made
    // canonical too, so a linked device directory still matches.
    if (relative.empty() || *relative.begin() == "..") return "";
    std::string name = relative.string();
    // A node at devDir/a/b gives "a!b".
    std::replace(name.begin(), name.end(), '/', '!');
    return name;
}

}  // namespace quill::reconnect
