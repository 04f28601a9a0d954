/*
 * Builds each of the five setting lists once, as a function-local static, from items written
 * beside their values. Each default is given by value, and SettingList finds its index by ==.
 */
#include "app/port/port_settings.h"

namespace quill::app {
namespace {

using comm::TByteSize;
using comm::TParity;
using comm::TStopBits;

// Gives the items COM1 to COM48, each with its own name as its value.
constexpr int kPortCount = 48;

std::vector<SettingList<std::string>::Item> PortItems() {
    std::vector<SettingList<std::string>::Item> items;
    // Counting from 1, index i holds COM(i+1), so the default "COM1" is index 0.
    for (int number = 1; number <= kPortCount; ++number) {
        const std::string name = "COM" + std::to_string(number);
        items.push_back({QString::fromStdString(name), name});
    }
    return items;
}

std::vector<SettingList<uint32_t>::Item> BaudRateItems() {
    std::vector<SettingList<uint32_t>::Item> items;
    // One item per entry of kBaudRates, in that order, captioned with the rate in decimal; if 9600
    // were not among them, DefaultIndex would be -1.
    for (uint32_t rate : kBaudRates) items.push_back({QString::number(rate), rate});
    return items;
}

}  // namespace

const SettingList<std::string>& PortList() {
    static const SettingList<std::string> list(PortItems(), "COM1");
    return list;
}

// The rate comes from the item, never from parsing a typed text.
const SettingList<uint32_t>& BaudRateList() {
    static const SettingList<uint32_t> list(BaudRateItems(), 9600);
    return list;
}

const SettingList<ByteSizeSetting>& ByteSizeList() {
    // The first and last items carry no size but a refusal notice, so picking 4 or 9 data bits
    // sets nothing. The default {_8, {}} matches the fifth item, index 4, only because its refusal
    // is empty too.
    static const SettingList<ByteSizeSetting> list(
        {
            {QStringLiteral("数据位4位"), {std::nullopt, QStringLiteral("该串口不支持4位数据！")}},
            {QStringLiteral("数据位5位"), {TByteSize::_5, {}}},
            {QStringLiteral("数据位6位"), {TByteSize::_6, {}}},
            {QStringLiteral("数据位7位"), {TByteSize::_7, {}}},
            {QStringLiteral("数据位8位"), {TByteSize::_8, {}}},
            {QStringLiteral("数据位9位"), {std::nullopt, QStringLiteral("该串口不支持9位数据！")}},
        },
        {TByteSize::_8, {}});
    return list;
}

// The list reads none, even, odd, mark, space: each item names its parity.
const SettingList<ParitySetting>& ParityList() {
    // Only None turns the check off; the default matches index 0.
    static const SettingList<ParitySetting> list(
        {
            {QStringLiteral("无校验None"), {false, TParity::None}},
            {QStringLiteral("偶校验Even"), {true, TParity::Even}},
            {QStringLiteral("奇校验Odd"), {true, TParity::Odd}},
            {QStringLiteral("标志Mark"), {true, TParity::Mark}},
            {QStringLiteral("空Space"), {true, TParity::Space}},
        },
        {false, TParity::None});
    return list;
}

const SettingList<TStopBits>& StopBitsList() {
    // The default _1 is index 0.
    static const SettingList<TStopBits> list(
        {
            {QStringLiteral("停止位1"), TStopBits::_1},
            {QStringLiteral("停止位1.5"), TStopBits::_1_5},
            {QStringLiteral("停止位2"), TStopBits::_2},
        },
        TStopBits::_1);
    return list;
}

}  // namespace quill::app
