// A CH340/CH341 USB-serial chip (1a86:7523) for the kernel's ch341: one
// vendor interface with interrupt-IN, bulk-IN and bulk-OUT. Every request
// is vendor, device recipient, so FunctionFS must pass all of them on
// (ALL_CTRL_RECIP). The chip is a set of byte registers the host reads and
// writes in pairs; the host's settings are decoded from them:
//   0x12/0x13  prescaler and divisor: the rate the line really runs at
//   0x18       line control: data bits, parity, stop bits
//   0x05       break: bit 0 clear while a break is on
//   0x06       modem status, inverted, read at open
// DTR and RTS come in their own request, inverted.
#pragma once

#include <array>

#include "tests/realdrv/gadget/serial_chip.h"

namespace quill::realdrv::gadget {

class Ch341Chip : public SerialChip {
public:
    Ch341Chip();
    uint16_t Vendor() const override { return 0x1a86; }
    uint16_t Product() const override { return 0x7523; }
    std::vector<uint8_t> Descriptors() const override;
    EndpointFiles Endpoints() const override { return {2, 3, 1}; }
    std::optional<std::vector<uint8_t>> Control(const SetupPacket& setup,
                                                std::span<const uint8_t> data,
                                                HostSettings& host) override;
    std::vector<uint8_t> SignalPacket(const DeviceSignals& signals) override;

private:
    void WriteRegisters(uint16_t pair, uint16_t values, HostSettings& host);

    std::array<uint8_t, 256> registers_{};
    bool rateSet_ = false;
    bool lineSet_ = false;
};

}  // namespace quill::realdrv::gadget
