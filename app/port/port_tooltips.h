// What the port list's tooltips say: the device each name leads to right now,
// and, where this user could not open it, why and how to get access. Open
// COM itself would only say "Error opening serial port.".
#pragma once

#include <QString>
#include <string>
#include <vector>

namespace quill::app {

// The tooltips of COM1 to COM<count>, in order, with the names of portsDir
// (comm::PortsDirectory(), read by the caller). Scans the devices and asks
// for their groups, which may take long: off the window thread
// (PortTooltipCache), and once for all items.
std::vector<QString> PortTooltips(const std::string& portsDir, int count);

}  // namespace quill::app
