// The 7-byte line coding that CDC-ACM devices take, and pl2303 too.
#pragma once

#include <cstdint>
#include <span>

#include "tests/realdrv/gadget/serial_chip.h"

namespace quill::realdrv::gadget {

// dwDTERate (little-endian), bCharFormat 0/1/2 for 1, 1.5 and 2 stop bits,
// bParityType none/odd/even/mark/space, bDataBits.
LineCoding DecodeLineCoding(std::span<const uint8_t> d);

}  // namespace quill::realdrv::gadget
