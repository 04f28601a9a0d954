// The five port-setting lists: what each item shows and what it sets on the
// serial component. The handlers read a list's selected index; an index of
// -1 (typed text, no item) means nothing: the property keeps its value.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "app/port/baud_rates.h"
#include "app/port/setting_list.h"
#include "comm/comm_types.h"

namespace quill::app {

struct ParitySetting {
    bool check;
    comm::TParity parity;
    bool operator==(const ParitySetting&) const = default;
};

// Data bits: 5 to 8 map to a size; 4 and 9 are refused with a notice.
struct ByteSizeSetting {
    std::optional<comm::TByteSize> size;
    QString refusal;  // the "注意！" notice, when refused
    bool operator==(const ByteSizeSetting&) const = default;
};

const SettingList<std::string>& PortList();  // "COM1" ... "COM48"
const SettingList<uint32_t>& BaudRateList();
const SettingList<ByteSizeSetting>& ByteSizeList();
const SettingList<ParitySetting>& ParityList();
const SettingList<comm::TStopBits>& StopBitsList();

}  // namespace quill::app
