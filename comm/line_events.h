// Line errors and modem-line changes, worked out from two snapshots of the
// driver's counters and lines.
#pragma once

#include <cstdint>

#include "port_device.h"

namespace quill::comm {

// CE_* bits for every counter that moved between the snapshots.
uint32_t ErrorBitsFromCounters(const LineCounters& before, const LineCounters& after);
// MODEM_EVENT_CARRIER when the carrier-detect edge counter moved,
// MODEM_EVENT_RING when the ring counter moved.
uint32_t ModemBitsFromCounters(const LineCounters& before, const LineCounters& after);
// From two samples of the lines: MODEM_EVENT_CARRIER when carrier detect
// changed either way, MODEM_EVENT_RING when the ring indicator came on.
uint32_t ModemBitsFromLines(const ModemLines& before, const ModemLines& after);

}  // namespace quill::comm
