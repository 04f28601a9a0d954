#include "app/port_settings.h"

#include <array>

namespace quill::app {

using comm::TByteSize;
using comm::TParity;
using comm::TStopBits;

std::optional<std::string> PortNameAt(int index) {
    if (index < 0 || index > 47) return std::nullopt;
    return "COM" + std::to_string(index + 1);
}

std::optional<uint32_t> BaudRateAt(int index) {
    static constexpr std::array<uint32_t, 33> kRates = {
        75,    110,   134,   150,   220,   300,    330,    600,    660,    900,    1200,
        1800,  2400,  4800,  5700,  7200,  9600,   11400,  14400,  16550,  19200,  22800,
        33600, 38400, 56000, 57600, 76800, 115200, 128000, 153600, 256000, 512000, 1024000};
    if (index < 0 || index >= static_cast<int>(kRates.size())) return std::nullopt;
    return kRates[static_cast<size_t>(index)];
}

std::optional<TStopBits> StopBitsAt(int index) {
    switch (index) {
        case 0: return TStopBits::_1;
        case 1: return TStopBits::_1_5;
        case 2: return TStopBits::_2;
        default: return std::nullopt;
    }
}

std::optional<ParitySetting> ParityAt(int index) {
    // The list reads none, even, odd, mark, space: mapped by name, not order.
    switch (index) {
        case 0: return ParitySetting{false, TParity::None};
        case 1: return ParitySetting{true, TParity::Even};
        case 2: return ParitySetting{true, TParity::Odd};
        case 3: return ParitySetting{true, TParity::Mark};
        case 4: return ParitySetting{true, TParity::Space};
        default: return std::nullopt;
    }
}

ByteSizeSetting ByteSizeAt(int index) {
    switch (index) {
        case 0: return {std::nullopt, QStringLiteral("该串口不支持4位数据！")};
        case 1: return {TByteSize::_5, {}};
        case 2: return {TByteSize::_6, {}};
        case 3: return {TByteSize::_7, {}};
        case 4: return {TByteSize::_8, {}};
        case 5: return {std::nullopt, QStringLiteral("该串口不支持9位数据！")};
        default: return {std::nullopt, {}};
    }
}

}  // namespace quill::app
