// A CDC-ACM modem for the kernel's cdc_acm, in the one layout FunctionFS
// and cdc_acm both take: a single communications interface with
// interrupt-IN, bulk-IN and bulk-OUT, and an interface association right
// after it (FunctionFS refuses class descriptors, and cdc_acm wants some
// extra descriptor before it falls back to single-interface mode; it logs
// "skipping garbage" for the association, as expected). Without
// an ACM descriptor the host never sends a break (cdc_acm answers
// EOPNOTSUPP), so SEND_BREAK is served but never seen.
#pragma once

#include "tests/realdrv/gadget/serial_chip.h"

namespace quill::realdrv::gadget {

class CdcAcmChip : public SerialChip {
public:
    uint16_t Vendor() const override { return 0x1d6b; }
    uint16_t Product() const override { return 0x0104; }
    std::vector<uint8_t> Descriptors() const override;
    EndpointFiles Endpoints() const override { return {2, 3, 1}; }
    std::optional<std::vector<uint8_t>> Control(const SetupPacket& setup,
                                                std::span<const uint8_t> data,
                                                HostSettings& host) override;
    std::vector<uint8_t> SignalPacket(const DeviceSignals& signals) override;

private:
    std::vector<uint8_t> coding_ = std::vector<uint8_t>(7, 0);  // as GET_LINE_CODING returns it
};

}  // namespace quill::realdrv::gadget
