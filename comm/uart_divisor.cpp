#include "uart_divisor.h"

#include <linux/serial.h>
#include <linux/serial_core.h>

namespace quill::comm {

namespace {

// More than this far off, the far end sees framing errors or garbage.
constexpr uint64_t kTolerancePercent = 3;

// Chips whose line rate is the base over a whole divisor and nothing more.
// Others on the same driver (16C950, Exar) have fractional or sampling
// tricks. USB adapters are kept out by the driver test: they report a base
// their divisor does not use (ftdi_sio 24000000 with fractional divisors;
// Edgeport a fixed 9600, calling itself a 16550A).
bool WholeDivisorType(int type) {
    switch (type) {
        case PORT_8250:
        case PORT_16450:
        case PORT_16550:
        case PORT_16550A:
        case PORT_NS16550A:
            return true;
        default:
            return false;
    }
}

}  // namespace

uint32_t DivisorLineRate(uint32_t baseRate, uint32_t rate) {
    if (rate == 0) return 0;
    // Nearest whole divisor, as the driver rounds it.
    const uint64_t divisor = (2 * uint64_t{baseRate} + rate) / (2 * uint64_t{rate});
    return divisor == 0 ? 0 : static_cast<uint32_t>(baseRate / divisor);
}

bool DivisorMakesRate(const SerialInfo& info, uint32_t rate) {
    if (!info.uartDriver || !WholeDivisorType(info.type) || info.baseRate == 0) return true;
    // Above the base the driver keeps another rate, which the read-back shows.
    if (rate == 0 || rate > info.baseRate) return true;
    const uint64_t line = DivisorLineRate(info.baseRate, rate);
    const uint64_t off = line > rate ? line - rate : rate - line;
    return off * 100 <= kTolerancePercent * rate;
}

}  // namespace quill::comm
