/*
 * Emulates a CDC-ACM function: its descriptors at full and high speed, its class control requests,
 * and its serial-state notification. Control answers GET_LINE_CODING with the last seven bytes the
 * host set. It records each line coding, control-line change and break into the shared
 * HostSettings, and returns nullopt for anything else. SignalPacket packs DeviceSignals into the
 * notification that the interrupt endpoint sends.
 */
#include "tests/realdrv/gadget/cdc_acm_chip.h"

#include <linux/usb/cdc.h>
#include <linux/usb/ch9.h>

#include "tests/realdrv/gadget/ffs_descriptors.h"
#include "tests/realdrv/gadget/line_coding.h"

namespace quill::realdrv::gadget {
namespace {

constexpr uint8_t kClassOut = USB_TYPE_CLASS | USB_RECIP_INTERFACE | USB_DIR_OUT;  // 0x21
constexpr uint8_t kClassIn = USB_TYPE_CLASS | USB_RECIP_INTERFACE | USB_DIR_IN;    // 0xa1

// Builds the interface for one speed; only the bulk packet size and the interrupt interval differ.
// The raw 8-byte block is the interface association that follows the interface.
DescriptorSet Speed(uint16_t bulkPacket, uint8_t interval) {
    DescriptorSet set;
    set.Interface(3, USB_CLASS_COMM, USB_CDC_SUBCLASS_ACM, USB_CDC_ACM_PROTO_AT_V25TER)
        .Raw({8, USB_DT_INTERFACE_ASSOCIATION, 0, 1, USB_CLASS_COMM, USB_CDC_SUBCLASS_ACM,
              USB_CDC_ACM_PROTO_AT_V25TER, 0})
        .Endpoint(USB_DIR_IN | 1, USB_ENDPOINT_XFER_INT, 16, interval)
        .Endpoint(USB_DIR_IN | 2, USB_ENDPOINT_XFER_BULK, bulkPacket, 0)
        .Endpoint(USB_DIR_OUT | 3, USB_ENDPOINT_XFER_BULK, bulkPacket, 0);
    return set;
}

}  // namespace

// Full speed uses 64-byte bulk packets and high speed uses 512.
std::vector<uint8_t> CdcAcmChip::Descriptors() const {
    // An interrupt interval of 1 ms at either speed.
    return DescriptorBlock(Speed(64, 1), Speed(512, 4));
}

std::optional<std::vector<uint8_t>> CdcAcmChip::Control(const SetupPacket& setup,
                                                        std::span<const uint8_t> data,
                                                        HostSettings& host) {
    if (setup.requestType == kClassIn && setup.request == USB_CDC_REQ_GET_LINE_CODING) {
        return coding_;
    }
    if (setup.requestType != kClassOut) return std::nullopt;
    switch (setup.request) {
        case USB_CDC_REQ_SET_LINE_CODING:
            // A line coding must be exactly seven bytes. Any other length gets nullopt and leaves
            // the stored coding unchanged.
            if (data.size() != 7) return std::nullopt;
            coding_.assign(data.begin(), data.end());
            host.coding = DecodeLineCoding(data);
            ++host.codingsSet;
            return std::vector<uint8_t>{};
        case USB_CDC_REQ_SET_CONTROL_LINE_STATE:
            // Bit 0 of wValue is DTR and bit 1 is RTS; e.g. 0x0003 turns both on and 0x0001 turns
            // on only DTR.
            host.dtr = (setup.value & 1) != 0;
            host.rts = (setup.value & 2) != 0;
            ++host.controlsSet;
            return std::vector<uint8_t>{};
        case USB_CDC_REQ_SEND_BREAK:
            host.breaks.push_back(setup.value);
            return std::vector<uint8_t>{};
        default:
            return std::nullopt;
    }
}

// SERIAL_STATE: bit 0 DCD, 1 DSR, 2 break, 3 ring, 4 framing, 5 parity,
// 6 overrun.
std::vector<uint8_t> CdcAcmChip::SignalPacket(const DeviceSignals& s) {
    const uint8_t bits = static_cast<uint8_t>(s.carrier | s.dsr << 1 | s.brk << 2 | s.ring << 3 |
                                              s.framing << 4 | s.parity << 5 | s.overrun << 6);
    // The header holds the request type, the notification code, zero value and index, and a length
    // of 2 (little-endian). The two-byte state follows, using only its low byte; e.g. carrier plus
    // ring gives 0x09.
    return {kClassIn, USB_CDC_NOTIFY_SERIAL_STATE, 0, 0, 0, 0, 2, 0, bits, 0};
}

}  // namespace quill::realdrv::gadget
