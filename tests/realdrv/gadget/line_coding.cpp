/*
 * Decodes the seven-byte line coding; nothing here checks that `d` holds seven bytes.
 */
#include "tests/realdrv/gadget/line_coding.h"

#include <algorithm>

namespace quill::realdrv::gadget {

LineCoding DecodeLineCoding(std::span<const uint8_t> d) {
    LineCoding c;
    c.rate = static_cast<uint32_t>(d[0] | d[1] << 8 | d[2] << 16 | d[3] << 24);
    // Any value of 2 or more reads as two stop bits.
    c.stopBits = d[4] == 0   ? WireStopBits::One
                 : d[4] == 1 ? WireStopBits::OneAndHalf
                             : WireStopBits::Two;
    // Values above 4 become 4, space parity.
    c.parity = static_cast<WireParity>(std::min<uint8_t>(d[5], 4));
    c.dataBits = d[6];
    return c;
}

}  // namespace quill::realdrv::gadget
