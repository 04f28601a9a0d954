/*
 * Turns a list's selected index into what it sets, by bounds check or switch. An index of -1 or
 * out of range gives nothing.
 */
#include "app/port_settings.h"

namespace quill::app {

using comm::TByteSize;
using comm::TParity;
using comm::TStopBits;

// Index 0 is "COM1"; the valid indices run from 0 to kPortCount - 1.
std::optional<std::string> PortNameAt(int index) {
    if (index < 0 || index >= kPortCount) return std::nullopt;
    return "COM" + std::to_string(index + 1);
}

std::optional<uint32_t> BaudRateAt(int index) {
    if (index < 0 || index >= static_cast<int>(kBaudRates.size())) return std::nullopt;
    return kBaudRates[static_cast<size_t>(index)];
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

// Indices 0 and 5 refuse with a notice. Any index out of range gives no size and an empty notice,
// so a caller tells a refusal from nothing by the notice.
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
