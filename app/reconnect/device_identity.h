// Which device an open port is on, and where that same device is now.
//
// How it works: TakeIdentity, called while the port is open, settles how the
// device will be recognised when it comes back after a removal, in this
// order. A name that resolved through an entry of the ports directory is that
// entry: the entry is the user's word for which device it is, so it is back
// when the entry leads to a device again. Else a USB device with a serial
// number is its vendor, product, serial number, interface and port (what
// udev's /dev/serial/by-id name is made of, read from sysfs), found again
// under any ttyUSB or ttyACM number. Else it is the device path. So another
// adapter of the same kind in the same socket is another device, unless it
// is told apart by nothing but its path. FindDevice looks once, now; the
// caller looks again when the device folders change.
#pragma once

#include <optional>
#include <string>

#include "app/reconnect/usb_serial.h"

namespace quill::reconnect {

// Where the ports directory, sysfs and the device nodes are; tests point
// them into a fixture tree.
struct Roots {
    std::string ports;  // "" when there is none
    std::string sys = "/sys";
    std::string dev = "/dev";
    // The ports directory of the environment and the machine's own folders.
    static Roots Machine();
};

struct DeviceIdentity {
    enum class Kind { Entry, Serial, Path };
    Kind kind = Kind::Path;
    std::string entry;  // Entry: the entry's name in the ports directory
    UsbSerial usb;      // Serial
    std::string path;   // the device path when taken; the identity for Path
    bool operator==(const DeviceIdentity&) const = default;
};

// The identity of the device `commName` stands for; nothing when it stands
// for none.
std::optional<DeviceIdentity> TakeIdentity(const std::string& commName,
                                           const Roots& roots = Roots::Machine());

// The path to open where the same device is present now; nothing otherwise.
std::optional<std::string> FindDevice(const DeviceIdentity& identity,
                                      const Roots& roots = Roots::Machine());

}  // namespace quill::reconnect
