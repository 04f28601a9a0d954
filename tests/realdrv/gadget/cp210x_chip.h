// A CP2102 (10c4:ea60) for the kernel's cp210x: one vendor interface with
// bulk-IN and bulk-OUT and no interrupt endpoint. The driver polls the
// modem lines (GET_MDMSTS), so a report only changes what the next poll
// reads; line errors travel inside the data once the host has asked for
// embedded events, as the escape sequences built below.
#pragma once

#include <array>

#include "tests/realdrv/gadget/serial_chip.h"

namespace quill::realdrv::gadget {

class Cp210xChip : public SerialChip {
public:
    // The part number the driver asks for: a CP2102, which limits rates
    // to 300..1000000 and rounds those below 1000000 to its own list.
    static constexpr uint8_t kPartNumber = 0x02;

    uint16_t Vendor() const override { return 0x10c4; }
    uint16_t Product() const override { return 0xea60; }
    std::vector<uint8_t> Descriptors() const override;
    EndpointFiles Endpoints() const override { return {1, 2, 0}; }
    std::optional<std::vector<uint8_t>> Control(const SetupPacket& setup,
                                                std::span<const uint8_t> data,
                                                HostSettings& host) override;
    std::vector<uint8_t> SignalPacket(const DeviceSignals&) override { return {}; }
    void SetLines(const DeviceSignals& signals) override { lines_ = signals; }

    // Device-to-host bytes in event mode: `data` with the escape byte
    // doubled as the chip does.
    static std::vector<uint8_t> EventData(std::span<const uint8_t> data, uint8_t escape);
    // The errors of `signals` (break, framing, parity, overrun) on the
    // received `byte`, or on no byte at all.
    static std::vector<uint8_t> LineStatus(const DeviceSignals& signals,
                                           std::optional<uint8_t> byte, uint8_t escape);

private:
    uint8_t ModemStatus(const HostSettings& host) const;

    DeviceSignals lines_;
    std::array<uint8_t, 16> flow_{};  // as GET_FLOW returns it
};

}  // namespace quill::realdrv::gadget
