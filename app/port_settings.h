// What a list's selected index means for the serial component. An index of
// -1 (typed text, no item) means nothing: the property keeps its value.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "app/baud_rates.h"
#include "comm/comm_types.h"

namespace quill::app {

// The lists are filled from these, so a list item and what it sets agree.
inline constexpr int kPortCount = 48;  // COM1 ... COM48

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
