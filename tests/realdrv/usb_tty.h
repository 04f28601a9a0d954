// Finds a USB adapter's tty by its vendor and product ids in sysfs, since
// the number it gets depends on what else is plugged in (the FTDI adapter
// may hold ttyUSB0, and re-plugs move it).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace quill::realdrv {

// "/dev/ttyUSB1" or the like, once it exists and opens; "" if none did
// within `limit`.
std::string WaitForUsbTty(uint16_t vendor, uint16_t product, std::chrono::milliseconds limit);

}  // namespace quill::realdrv
