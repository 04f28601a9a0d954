/*
 * Compares two snapshots field by field and sets one event bit for each field that differs, so
 * several errors between snapshots arrive together in one word. Counter fields catch every edge,
 * even one that came and went between samples, while line samples see only the current levels.
 */
#include "line_events.h"

namespace quill::comm {

// Counters only grow, but they wrap: any change means new errors.
uint32_t ErrorBitsFromCounters(const LineCounters& before, const LineCounters& after) {
    uint32_t bits = 0;
    if (after.buf_overrun != before.buf_overrun) bits |= CE_RXOVER;
    if (after.overrun != before.overrun) bits |= CE_OVERRUN;
    if (after.parity != before.parity) bits |= CE_RXPARITY;
    if (after.frame != before.frame) bits |= CE_FRAME;
    if (after.brk != before.brk) bits |= CE_BREAK;
    return bits;
}

uint32_t ModemBitsFromCounters(const LineCounters& before, const LineCounters& after) {
    uint32_t bits = 0;
    if (after.dcd != before.dcd) bits |= MODEM_EVENT_CARRIER;
    if (after.rng != before.rng) bits |= MODEM_EVENT_RING;
    return bits;
}

uint32_t ModemBitsFromLines(const ModemLines& before, const ModemLines& after) {
    uint32_t bits = 0;
    if (after.carrier != before.carrier) bits |= MODEM_EVENT_CARRIER;
    // Only the ring indicator coming on counts: ring false then true gives MODEM_EVENT_RING, true
    // then false gives 0.
    if (after.ring && !before.ring) bits |= MODEM_EVENT_RING;
    return bits;
}

}  // namespace quill::comm
