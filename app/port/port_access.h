// Whether this user may open the device behind a port name, and if not, how
// to get access. Asked without opening the device: opening a serial port
// raises its modem lines, which resets many boards.
#pragma once

#include <string>

namespace quill::app {

// "" when the device can be opened or is not there (opening it says why);
// otherwise one sentence saying that access is missing and how to get it,
// naming the group that owns the device.
std::string AccessHint(const std::string& path);

}  // namespace quill::app
