// What the port list's tooltips say: the device each name leads to right now,
// and, where this user could not open it, why and how to get access. Open
// COM itself would only say "Error opening serial port.".
#pragma once

#include <QString>
#include <vector>

namespace quill::app {

// The tooltips of COM1 to COM<count>, in order. Scans the devices: call it
// when the list drops down, not per item.
std::vector<QString> PortTooltips(int count);

}  // namespace quill::app
