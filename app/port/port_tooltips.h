// What the port list's tooltips say: the device each name leads to right now,
// and, where this user could not open it, why and how to get access. Open
// COM itself would only say "Error opening serial port.".
//
// A device that another program has locked says who (port_facts.h). One
// that another program only has open may still open here (TIOCEXCL, which
// would stop it, cannot be seen): its holder is named once an open of it
// failed. The window notes each open's outcome; a ttyACM refused while
// ModemManager runs, with no holder to be seen (another user's), names
// ModemManager.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "app/port/port_facts.h"

namespace quill::app {

// The tooltips of COM1 to COM<count>, in order, with the names of portsDir
// (comm::PortsDirectory(), read by the caller). Scans the devices and asks
// for their groups, which may take long: off the window thread
// (PortTooltipCache), and once for all items.
std::vector<QString> PortTooltips(const std::string& portsDir, int count);
// The same, reading the system where `paths` say and leaving out the
// process `self` as a holder.
std::vector<QString> PortTooltipsFrom(const std::string& portsDir, int count,
                                      const SystemPaths& paths, pid_t self);

// Whether the last open of `device` (a path) failed; the next scans read
// it. Any thread.
void NoteOpenOutcome(const std::string& device, bool opened);

}  // namespace quill::app
