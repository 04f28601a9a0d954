/*
 * Emulates a CH341 as a 256-byte register file behind vendor control requests. Control answers
 * version reads and paired register reads. It routes paired register writes and modem-control
 * requests into the shared HostSettings. WriteRegisters decodes the rate and line settings once
 * both have been written, and records break edges. SignalPacket also refreshes the status
 * register, so a later register read matches the last interrupt packet.
 */
#include "tests/realdrv/gadget/ch341_chip.h"

#include <linux/usb/ch9.h>
#include <linux/usb/functionfs.h>

#include "tests/realdrv/gadget/ffs_descriptors.h"

namespace quill::realdrv::gadget {
namespace {

constexpr uint8_t kVendorOut = USB_TYPE_VENDOR | USB_RECIP_DEVICE | USB_DIR_OUT;  // 0x40
constexpr uint8_t kVendorIn = USB_TYPE_VENDOR | USB_RECIP_DEVICE | USB_DIR_IN;    // 0xc0

constexpr uint8_t kReadVersion = 0x5f;
constexpr uint8_t kWriteRegisters = 0x9a;
constexpr uint8_t kReadRegisters = 0x95;
constexpr uint8_t kSerialInit = 0xa1;
constexpr uint8_t kModemControl = 0xa4;

constexpr uint8_t kBreakRegister = 0x05;
constexpr uint8_t kStatusRegister = 0x06;
constexpr uint8_t kPrescaler = 0x12;
constexpr uint8_t kDivisor = 0x13;
constexpr uint8_t kLineControl = 0x18;

// From 0x30 on the driver writes the line control register and asks for
// unbuffered input.
constexpr uint8_t kVersion = 0x31;

// Modem status bits, low when the line is active.
constexpr uint8_t kCts = 0x01, kDsr = 0x02, kRing = 0x04, kCarrier = 0x08;
// Modem control bits, low when the line is on.
constexpr uint16_t kDtr = 0x20, kRts = 0x40;

DescriptorSet Speed(uint16_t bulkPacket, uint8_t interval) {
    DescriptorSet set;
    set.Interface(3, USB_CLASS_VENDOR_SPEC, 1, 2)
        .Endpoint(USB_DIR_IN | 1, USB_ENDPOINT_XFER_INT, 8, interval)
        .Endpoint(USB_DIR_IN | 2, USB_ENDPOINT_XFER_BULK, bulkPacket, 0)
        .Endpoint(USB_DIR_OUT | 3, USB_ENDPOINT_XFER_BULK, bulkPacket, 0);
    return set;
}

// 48 MHz divided by 2^(12 - 3 * prescaler - fact) and by the divisor.
uint32_t LineRate(uint8_t prescalerByte, uint8_t divisorByte) {
    // Bits 0-1 of the prescaler byte give the prescaler and bit 2 gives fact. The divisor is 256
    // minus the divisor byte, so it ranges over 1..256 and is never zero. Example: prescaler 3,
    // fact 1 and divisor byte 0xf0 give clock 1<<2 = 4 and divisor 16, so (48000000 + 32) / 64 =
    // 750000.
    const unsigned prescaler = prescalerByte & 0x03;
    const unsigned fact = (prescalerByte >> 2) & 1;
    const unsigned divisor = 0x100 - divisorByte;
    const uint32_t clock = 1u << (12 - 3 * prescaler - fact);
    // Adding half of clock*divisor before dividing rounds to the nearest rate instead of
    // truncating.
    return (48000000 + clock * divisor / 2) / (clock * divisor);
}

// Line control: bits 0-1 data bits - 5, 2 two stop bits, 3 parity on,
// 4 even, 5 mark/space (with 4: space).
void DecodeLine(uint8_t lcr, LineCoding& c) {
    // Example: 0x1b gives 8 data bits, one stop bit, and parity on and even.
    c.dataBits = static_cast<uint8_t>(5 + (lcr & 0x03));
    c.stopBits = (lcr & 0x04) != 0 ? WireStopBits::Two : WireStopBits::One;
    if ((lcr & 0x08) == 0) {
        c.parity = WireParity::None;
    } else if ((lcr & 0x20) != 0) {
        c.parity = (lcr & 0x10) != 0 ? WireParity::Space : WireParity::Mark;
    } else {
        c.parity = (lcr & 0x10) != 0 ? WireParity::Even : WireParity::Odd;
    }
}

}  // namespace

Ch341Chip::Ch341Chip() {
    registers_[kBreakRegister] = 0x01;   // no break
    registers_[kStatusRegister] = 0xff;  // every input line inactive
}

std::vector<uint8_t> Ch341Chip::Descriptors() const {
    return DescriptorBlock(Speed(64, 1), Speed(512, 4), FUNCTIONFS_ALL_CTRL_RECIP);
}

std::optional<std::vector<uint8_t>> Ch341Chip::Control(const SetupPacket& setup,
                                                       std::span<const uint8_t> /*data*/,
                                                       HostSettings& host) {
    if (setup.requestType == kVendorIn) {
        if (setup.request == kReadVersion) return std::vector<uint8_t>{kVersion, 0};
        if (setup.request == kReadRegisters) {
            // The low byte of wValue names the first register and the high byte names the second.
            // Their values come back in that order.
            return std::vector<uint8_t>{registers_[setup.value & 0xff],
                                        registers_[setup.value >> 8]};
        }
        return std::nullopt;
    }
    // Any request type other than vendor-in or vendor-out, and any unknown vendor request, gets
    // nullopt.
    if (setup.requestType != kVendorOut) return std::nullopt;
    switch (setup.request) {
        case kSerialInit:
            return std::vector<uint8_t>{};
        case kWriteRegisters:
            WriteRegisters(setup.value, setup.index, host);
            return std::vector<uint8_t>{};
        case kModemControl:
            // A set bit means off; e.g. a value with neither 0x20 nor 0x40 set turns both DTR and
            // RTS on.
            host.dtr = (setup.value & kDtr) == 0;
            host.rts = (setup.value & kRts) == 0;
            ++host.controlsSet;
            return std::vector<uint8_t>{};
        default:
            return std::nullopt;
    }
}

void Ch341Chip::WriteRegisters(uint16_t pair, uint16_t values, HostSettings& host) {
    const uint8_t first = pair & 0xff;
    const uint8_t second = pair >> 8;
    // The break state is read before the write, so a real change can be told apart from a rewrite
    // of the same state.
    const bool wasBreak = (registers_[kBreakRegister] & 0x01) == 0;
    registers_[first] = values & 0xff;
    registers_[second] = values >> 8;

    // The rate counts only when the prescaler and divisor arrive together with the prescaler named
    // first. Only line-control writes add to codingsSet.
    if (first == kPrescaler && second == kDivisor) rateSet_ = true;
    if (first == kLineControl) {
        lineSet_ = true;
        ++host.codingsSet;
    }
    // host.coding is published only once both rate and line control have been written. After that
    // it is recomputed on every write, even a write to unrelated registers.
    if (rateSet_ && lineSet_) {
        LineCoding c;
        c.rate = LineRate(registers_[kPrescaler], registers_[kDivisor]);
        DecodeLine(registers_[kLineControl], c);
        host.coding = c;
    }
    // A break has no length here: on (0xffff) until it is cleared (0).
    const bool isBreak = (registers_[kBreakRegister] & 0x01) == 0;
    // A break edge is recorded only when the break register is named first in the pair and its bit
    // 0 actually changes.
    if (first == kBreakRegister && isBreak != wasBreak) host.breaks.push_back(isBreak ? 0xffff : 0);
}

// The driver reads only the third byte: the modem status, inverted.
std::vector<uint8_t> Ch341Chip::SignalPacket(const DeviceSignals& s) {
    const uint8_t active = static_cast<uint8_t>((s.cts ? kCts : 0) | (s.dsr ? kDsr : 0) |
                                                (s.ring ? kRing : 0) | (s.carrier ? kCarrier : 0));
    // The lines are stored inverted, so a later read of the status register agrees with this
    // packet; e.g. carrier and DSR active give ~0x0a = 0xf5.
    registers_[kStatusRegister] = static_cast<uint8_t>(~active);
    return {0x08, 0x00, registers_[kStatusRegister], 0xee};
}

}  // namespace quill::realdrv::gadget
