// Whether this user may open the device behind a port name, and if not, how
// to get access. Asked without opening the device: opening a serial port
// raises its modem lines, which resets many boards.
#pragma once

#include <optional>
#include <string>

namespace quill::app {

// Why this user may not open a device.
struct MissingAccess {
    bool reachable = true;  // false: not even the device's owner can be read
    std::string group;      // the group whose members may open it; "" when none but root's
};

// Nothing when the device can be opened or is not there (opening it says why).
std::optional<MissingAccess> CheckAccess(const std::string& path);

// "" when the device can be opened or is not there; otherwise one sentence
// saying that access is missing and how to get it, naming the group that
// owns the device.
std::string AccessHint(const std::string& path);
// The same sentence for what CheckAccess(path) found.
std::string AccessHint(const std::optional<MissingAccess>& missing, const std::string& path);

}  // namespace quill::app
