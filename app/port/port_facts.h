// What can be told about the device behind a port name without opening it:
// its driver and by-id name from sysfs and /dev/serial/by-id, whether this
// user may open it, and who holds it (port_holder.h). ModemManager probes
// every ttyACM device as a possible modem and holds it meanwhile; where it
// runs, the reason for a busy ttyACM names the udev rule that keeps it off.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "app/port/port_access.h"
#include "app/port/port_holder.h"

namespace quill::app {

// Where the system is read; a test points them at trees of its own.
struct SystemPaths {
    std::string proc = "/proc";
    std::string sysClassTty = "/sys/class/tty";
    std::string byId = "/dev/serial/by-id";
};

struct PortFacts {
    std::string device;  // the path resolved
    std::string driver;  // "" when none
    std::string byId;    // the entry's name, "" when none
    std::optional<MissingAccess> access;
    std::optional<Holder> holder;
    // Set where ModemManager is the likely holder: its pid and the udev rule.
    std::optional<pid_t> modemManager;
    std::string modemManagerRule;
};

// The driver of a tty (as "ttyUSB0"), past the serial core's own port
// devices to the chip's; "" when it has none, as a pty.
std::string DriverOf(const std::string& tty, const std::string& sysClassTty);
// The name of the by-id entry that leads to `device`; "" when none does.
std::string ByIdOf(const std::string& device, const std::string& byIdDir);
// The udev rule that keeps ModemManager off a tty: by its USB ids where
// sysfs has them, else by its kernel name.
std::string ModemManagerRule(const std::string& tty, const std::string& sysClassTty);

// `refused`: the last open of this device failed, so a holder this user
// cannot see (another user's) may hold it.
PortFacts FactsOf(const std::string& path, const ProcSnapshot& procs, const SystemPaths& paths,
                  bool refused);

// Why the device is busy, in sentences: its holder, and how to keep
// ModemManager off it; "" when no reason is known.
std::string BusyReason(const PortFacts& facts);

}  // namespace quill::app
