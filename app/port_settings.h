// What a list's selected index means for the serial component. An index of
// -1 (typed text, no item) means nothing: the property keeps its value.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "comm/comm_types.h"

namespace quill::app {

// The lists are filled from these, so a list item and what it sets agree.
inline constexpr int kPortCount = 48;  // COM1 ... COM48
inline constexpr std::array<uint32_t, 33> kBaudRates = {
    75,    110,   134,   150,   220,   300,    330,    600,    660,    900,    1200,
    1800,  2400,  4800,  5700,  7200,  9600,   11400,  14400,  16550,  19200,  22800,
    33600, 38400, 56000, 57600, 76800, 115200, 128000, 153600, 256000, 512000, 1024000};

std::optional<std::string> PortNameAt(int index);  // 0 -> "COM1" ... 47 -> "COM48"
std::optional<uint32_t> BaudRateAt(int index);
std::optional<comm::TStopBits> StopBitsAt(int index);

struct ParitySetting {
    bool check;
    comm::TParity parity;
};
std::optional<ParitySetting> ParityAt(int index);

// Data bits: 5 to 8 map to a size; 4 and 9 are refused with a notice.
struct ByteSizeSetting {
    std::optional<comm::TByteSize> size;
    QString refusal;  // the "注意！" notice, when refused
};
ByteSizeSetting ByteSizeAt(int index);

}  // namespace quill::app
