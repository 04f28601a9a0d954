#include "tests/realdrv/gadget/pl2303_chip.h"

#include <linux/usb/ch9.h>
#include <linux/usb/functionfs.h>

#include <algorithm>

#include "tests/realdrv/gadget/ffs_descriptors.h"
#include "tests/realdrv/gadget/line_coding.h"

namespace quill::realdrv::gadget {
namespace {

constexpr uint8_t kVendorOut = USB_TYPE_VENDOR | USB_RECIP_DEVICE | USB_DIR_OUT;   // 0x40
constexpr uint8_t kVendorIn = USB_TYPE_VENDOR | USB_RECIP_DEVICE | USB_DIR_IN;     // 0xc0
constexpr uint8_t kClassOut = USB_TYPE_CLASS | USB_RECIP_INTERFACE | USB_DIR_OUT;  // 0x21
constexpr uint8_t kClassIn = USB_TYPE_CLASS | USB_RECIP_INTERFACE | USB_DIR_IN;    // 0xa1

constexpr uint8_t kVendorRegister = 0x01;
constexpr uint8_t kSetLine = 0x20;
constexpr uint8_t kGetLine = 0x21;
constexpr uint8_t kSetControl = 0x22;
constexpr uint8_t kBreak = 0x23;

constexpr uint16_t kDtr = 0x01, kRts = 0x02;

// The interrupt packet's UART state byte.
constexpr size_t kStateIndex = 8;
constexpr uint8_t kDcd = 0x01, kDsr = 0x02, kBreakError = 0x04, kRing = 0x08, kFrameError = 0x10,
                  kParityError = 0x20, kOverrunError = 0x40, kCts = 0x80;

DescriptorSet Speed(uint16_t bulkPacket, uint8_t interval) {
    DescriptorSet set;
    set.Interface(3, USB_CLASS_VENDOR_SPEC, 0, 0)
        .Endpoint(USB_DIR_IN | 1, USB_ENDPOINT_XFER_INT, 10, interval)
        .Endpoint(USB_DIR_IN | 2, USB_ENDPOINT_XFER_BULK, bulkPacket, 0)
        .Endpoint(USB_DIR_OUT | 3, USB_ENDPOINT_XFER_BULK, bulkPacket, 0);
    return set;
}

// A rate outside the chip's table comes as a divisor (top bit set): for
// the TA, 12 MHz * 32 / (mantissa << exponent), the mantissa in bits 0-10
// and the exponent in bits 13-15 and 16.
uint32_t Rate(std::span<const uint8_t> d) {
    if ((d[3] & 0x80) == 0) {
        return static_cast<uint32_t>(d[0] | d[1] << 8 | d[2] << 16 | d[3] << 24);
    }
    const uint32_t mantissa = std::max(1u, static_cast<uint32_t>(d[0] | (d[1] & 0x07) << 8));
    const unsigned exponent = ((d[1] >> 4) & 0x0e) | (d[2] & 0x01);
    return (12000000u * 32 / mantissa) >> exponent;
}

// Otherwise the same layout as CDC's line coding.
LineCoding Decode(std::span<const uint8_t> d) {
    LineCoding c = DecodeLineCoding(d);
    c.rate = Rate(d);
    return c;
}

}  // namespace

std::vector<uint8_t> Pl2303Chip::Descriptors() const {
    return DescriptorBlock(Speed(64, 1), Speed(512, 4), FUNCTIONFS_ALL_CTRL_RECIP);
}

std::optional<std::vector<uint8_t>> Pl2303Chip::Control(const SetupPacket& setup,
                                                        std::span<const uint8_t> data,
                                                        HostSettings& host) {
    // Reads name the register with bit 7 set (0x8484, 0x8080...); every one
    // must answer one byte or the driver takes the chip for another type.
    if (setup.requestType == kVendorIn && setup.request == kVendorRegister) {
        return std::vector<uint8_t>{registers_[setup.value & 0x7f]};
    }
    if (setup.requestType == kVendorOut && setup.request == kVendorRegister) {
        registers_[setup.value & 0x7f] = static_cast<uint8_t>(setup.index);
        return std::vector<uint8_t>{};
    }
    if (setup.requestType == kClassIn && setup.request == kGetLine) return coding_;
    if (setup.requestType != kClassOut) return std::nullopt;
    switch (setup.request) {
        case kSetLine:
            if (data.size() != 7) return std::nullopt;
            coding_.assign(data.begin(), data.end());
            host.coding = Decode(data);
            ++host.codingsSet;
            return std::vector<uint8_t>{};
        case kSetControl:
            host.dtr = (setup.value & kDtr) != 0;
            host.rts = (setup.value & kRts) != 0;
            ++host.controlsSet;
            return std::vector<uint8_t>{};
        case kBreak:
            host.breaks.push_back(setup.value);
            return std::vector<uint8_t>{};
        default:
            return std::nullopt;
    }
}

// The driver reads only the UART state byte; the error bits mark the next
// bulk-IN data it receives.
std::vector<uint8_t> Pl2303Chip::SignalPacket(const DeviceSignals& s) {
    std::vector<uint8_t> packet(10, 0);
    packet[kStateIndex] = static_cast<uint8_t>(
        (s.carrier ? kDcd : 0) | (s.dsr ? kDsr : 0) | (s.brk ? kBreakError : 0) |
        (s.ring ? kRing : 0) | (s.framing ? kFrameError : 0) | (s.parity ? kParityError : 0) |
        (s.overrun ? kOverrunError : 0) | (s.cts ? kCts : 0));
    return packet;
}

}  // namespace quill::realdrv::gadget
