// Whether a UART's divisor makes a rate. An 8250 runs its line at the base
// rate (clock / 16) over a whole divisor, and reads back the rate it was
// asked for even when that divisor puts the line far off. Pure: the device
// layer reads TIOCGSERIAL.
#pragma once

#include <cstdint>

namespace quill::comm {

// What TIOCGSERIAL and the device number say of a port.
struct SerialInfo {
    int type = 0;             // PORT_* of <linux/serial.h>; 0 unknown
    uint32_t baseRate = 0;    // baud_base; 0 where the driver has none
    bool uartDriver = false;  // a ttyS of the 8250 driver (major 4)
    bool operator==(const SerialInfo&) const = default;
};

// base / round(base / rate): the rate the line runs at; 0 when the divisor
// would be 0 (a rate above the base, which the driver replaces outright).
uint32_t DivisorLineRate(uint32_t baseRate, uint32_t rate);

// False only where the port is a plain 16x50 on the 8250 driver and its
// divisor puts the line more than 3% off `rate`. Anything else (a pty, a
// USB adapter with fractional divisors or a made-up base rate, a chip
// with its own prescaler) is not judged here.
bool DivisorMakesRate(const SerialInfo& info, uint32_t rate);

}  // namespace quill::comm
