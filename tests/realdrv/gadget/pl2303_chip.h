// A Prolific PL2303 USB-serial chip (067b:2303) for the kernel's pl2303:
// one vendor interface with interrupt-IN, bulk-IN and bulk-OUT. The line
// requests are class-like but the interface is vendor, so FunctionFS must
// pass every request on (ALL_CTRL_RECIP).
// The driver tells chip types by bcdUSB and bcdDevice. dummy_hcd always
// reports bcdUSB 0x0200, so release 0x0300 plus an answered status read
// (0x8080) makes it a "TA", which speaks the HX requests: vendor register
// reads and writes (request 0x01), CDC-like line coding (0x20/0x21),
// DTR/RTS (0x22) and break (0x23).
#pragma once

#include <array>

#include "tests/realdrv/gadget/serial_chip.h"

namespace quill::realdrv::gadget {

class Pl2303Chip : public SerialChip {
public:
    uint16_t Vendor() const override { return 0x067b; }
    uint16_t Product() const override { return 0x2303; }
    uint16_t Release() const override { return 0x0300; }
    std::vector<uint8_t> Descriptors() const override;
    EndpointFiles Endpoints() const override { return {2, 3, 1}; }
    std::optional<std::vector<uint8_t>> Control(const SetupPacket& setup,
                                                std::span<const uint8_t> data,
                                                HostSettings& host) override;
    std::vector<uint8_t> SignalPacket(const DeviceSignals& signals) override;

private:
    std::array<uint8_t, 128> registers_{};
    std::vector<uint8_t> coding_ = std::vector<uint8_t>(7, 0);
};

}  // namespace quill::realdrv::gadget
