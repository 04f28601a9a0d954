// What a USB serial tty is, read from sysfs: the facts udev makes the
// /dev/serial/by-id name of, read directly, since udev may not be running.
#pragma once

#include <optional>
#include <string>

namespace quill::reconnect {

struct UsbSerial {
    std::string vendor;     // idVendor, "1a86"
    std::string product;    // idProduct
    std::string serial;     // the device's serial number string
    std::string interface;  // bInterfaceNumber of the tty's interface, "00"
    std::string port;       // usb-serial's port_number below it; "" (cdc_acm)
    bool operator==(const UsbSerial&) const = default;
};

// The facts of the tty `ttyName` ("ttyUSB0", as named in /sys/class/tty)
// under `sysRoot`; nothing when no USB device is behind it.
std::optional<UsbSerial> ReadUsbSerial(const std::string& ttyName,
                                       const std::string& sysRoot = "/sys");

// The /sys/class/tty name of a device node under devDir: "/dev/ttyUSB0" ->
// "ttyUSB0"; sysfs writes a "/" below devDir as "!". Links are followed
// (a /dev/serial/by-id name); "" for a path outside devDir.
std::string TtyNameOf(const std::string& path, const std::string& devDir = "/dev");

}  // namespace quill::reconnect
