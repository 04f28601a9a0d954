// The rates the baud-rate list offers. No Qt here, so that the real-driver
// tests, which link only the serial component, try the same list.
#pragma once

#include <array>
#include <cstdint>

namespace quill::app {

inline constexpr std::array<uint32_t, 33> kBaudRates = {
    75,    110,   134,   150,   220,   300,    330,    600,    660,    900,    1200,
    1800,  2400,  4800,  5700,  7200,  9600,   11400,  14400,  16550,  19200,  22800,
    33600, 38400, 56000, 57600, 76800, 115200, 128000, 153600, 256000, 512000, 1024000};

}  // namespace quill::app
