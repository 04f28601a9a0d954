#include "tests/realdrv/gadget/cp210x_chip.h"

#include <linux/usb/ch9.h>
#include <linux/usb/functionfs.h>

#include <algorithm>

#include "tests/realdrv/gadget/ffs_descriptors.h"

namespace quill::realdrv::gadget {
namespace {

constexpr uint8_t kVendorDeviceIn = USB_TYPE_VENDOR | USB_RECIP_DEVICE | USB_DIR_IN;  // 0xc0
constexpr uint8_t kVendorIn = USB_TYPE_VENDOR | USB_RECIP_INTERFACE | USB_DIR_IN;     // 0xc1
constexpr uint8_t kVendorOut = USB_TYPE_VENDOR | USB_RECIP_INTERFACE | USB_DIR_OUT;   // 0x41

// The interface requests cp210x sends.
enum Request : uint8_t {
    kIfcEnable = 0x00,
    kSetLineCtl = 0x03,
    kSetBreak = 0x05,
    kSetMhs = 0x07,
    kGetMdmsts = 0x08,
    kGetCommStatus = 0x10,
    kPurge = 0x12,
    kSetFlow = 0x13,
    kGetFlow = 0x14,
    kEmbedEvents = 0x15,
    kSetChars = 0x19,
    kSetBaudrate = 0x1e,
    kVendorRequest = 0xff,  // the part number and other vendor reads
};
constexpr uint16_t kGetPartNumber = 0x370b;
constexpr size_t kCommStatusSize = 19;
constexpr uint8_t kVendorClass = 0xff;

// Line status bits in an event, as the chip's LSR has them.
constexpr uint8_t kLsrOverrun = 0x02;
constexpr uint8_t kLsrParity = 0x04;
constexpr uint8_t kLsrFrame = 0x08;
constexpr uint8_t kLsrBreak = 0x10;

DescriptorSet Speed(uint16_t bulkPacket) {
    DescriptorSet set;
    set.Interface(2, kVendorClass, 0, 0)
        .Endpoint(USB_DIR_IN | 1, USB_ENDPOINT_XFER_BULK, bulkPacket, 0)
        .Endpoint(USB_DIR_OUT | 2, USB_ENDPOINT_XFER_BULK, bulkPacket, 0);
    return set;
}

// SET_LINE_CTL's word: data bits in 8..11, parity in 4..7 (none, odd,
// even, mark, space), stop bits in 0..3 (1, 1.5, 2).
void DecodeLineCtl(uint16_t value, LineCoding& c) {
    c.dataBits = static_cast<uint8_t>(value >> 8 & 0x0f);
    c.parity = static_cast<WireParity>(std::min(value >> 4 & 0x0f, 4));
    const int stop = value & 0x0f;
    c.stopBits = stop == 0   ? WireStopBits::One
                 : stop == 1 ? WireStopBits::OneAndHalf
                             : WireStopBits::Two;
}

}  // namespace

std::vector<uint8_t> Cp210xChip::Descriptors() const {
    // The part number request goes to the device, not the interface.
    return DescriptorBlock(Speed(64), Speed(512), FUNCTIONFS_ALL_CTRL_RECIP);
}

// DTR 0x01, RTS 0x02, CTS 0x10, DSR 0x20, RI 0x40, DCD 0x80; CTS is always
// on, as with a peer that is ready.
uint8_t Cp210xChip::ModemStatus(const HostSettings& host) const {
    return static_cast<uint8_t>(host.dtr | host.rts << 1 | 0x10 | lines_.dsr << 5 |
                                lines_.ring << 6 | lines_.carrier << 7);
}

std::optional<std::vector<uint8_t>> Cp210xChip::Control(const SetupPacket& setup,
                                                        std::span<const uint8_t> data,
                                                        HostSettings& host) {
    if (setup.requestType == kVendorDeviceIn) {
        // Asked for two bytes, a part that can embed events gives two: the
        // driver takes a one-byte answer for a part that cannot.
        if (setup.request == kVendorRequest && setup.value == kGetPartNumber) {
            return std::vector<uint8_t>{kPartNumber, 0};
        }
        return std::nullopt;
    }
    if (setup.requestType == kVendorIn) {
        switch (setup.request) {
            case kGetMdmsts:
                ++host.modemReads;
                return std::vector<uint8_t>{ModemStatus(host)};
            case kGetFlow:
                return std::vector<uint8_t>(flow_.begin(), flow_.end());
            case kGetCommStatus:
                return std::vector<uint8_t>(kCommStatusSize, 0);  // nothing queued
            default:
                return std::nullopt;
        }
    }
    if (setup.requestType != kVendorOut) return std::nullopt;
    LineCoding coding = host.coding.value_or(LineCoding{});
    switch (setup.request) {
        case kIfcEnable:
            // Disabling also ends the embedded events.
            if (setup.value == 0) host.eventEscape = 0;
            return std::vector<uint8_t>{};
        case kSetBaudrate:
            if (data.size() != 4) return std::nullopt;
            coding.rate =
                static_cast<uint32_t>(data[0] | data[1] << 8 | data[2] << 16 | data[3] << 24);
            host.coding = coding;
            return std::vector<uint8_t>{};
        case kSetLineCtl:
            DecodeLineCtl(setup.value, coding);
            host.coding = coding;
            ++host.codingsSet;
            return std::vector<uint8_t>{};
        case kSetMhs:
            // The high byte says which of the low byte's lines to write.
            if ((setup.value & 0x0100) != 0) host.dtr = (setup.value & 0x01) != 0;
            if ((setup.value & 0x0200) != 0) host.rts = (setup.value & 0x02) != 0;
            ++host.controlsSet;
            return std::vector<uint8_t>{};
        case kSetFlow:
            if (data.size() != flow_.size()) return std::nullopt;
            std::copy(data.begin(), data.end(), flow_.begin());
            return std::vector<uint8_t>{};
        case kSetBreak:
            host.breaks.push_back(setup.value);
            return std::vector<uint8_t>{};
        case kEmbedEvents:
            host.eventEscape = static_cast<uint8_t>(setup.value);
            return std::vector<uint8_t>{};
        case kSetChars:
        case kPurge:
            return std::vector<uint8_t>{};
        default:
            return std::nullopt;
    }
}

// An escape byte followed by 0 is the escape byte as data.
std::vector<uint8_t> Cp210xChip::EventData(std::span<const uint8_t> data, uint8_t escape) {
    std::vector<uint8_t> out;
    for (const uint8_t byte : data) {
        out.push_back(byte);
        if (byte == escape) out.push_back(0);
    }
    return out;
}

// Escape, 1, status, byte: a byte received with errors; escape, 2,
// status: the errors alone.
std::vector<uint8_t> Cp210xChip::LineStatus(const DeviceSignals& s, std::optional<uint8_t> byte,
                                            uint8_t escape) {
    const auto lsr =
        static_cast<uint8_t>((s.overrun ? kLsrOverrun : 0) | (s.parity ? kLsrParity : 0) |
                             (s.framing ? kLsrFrame : 0) | (s.brk ? kLsrBreak : 0));
    if (byte) return {escape, 1, lsr, *byte};
    return {escape, 2, lsr};
}

}  // namespace quill::realdrv::gadget
