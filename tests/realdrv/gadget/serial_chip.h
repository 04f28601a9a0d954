// What one emulated USB-serial chip is: its descriptors and how it answers
// the host's control requests and reports its line state. The emulator
// (EmulatedDevice) moves the bytes; a chip only translates, so a new chip
// is one more class beside the others.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quill::realdrv::gadget {

enum class WireParity : uint8_t { None, Odd, Even, Mark, Space };
enum class WireStopBits : uint8_t { One, OneAndHalf, Two };

// The line as the host driver last set it on the device.
struct LineCoding {
    uint32_t rate = 0;
    WireStopBits stopBits = WireStopBits::One;
    WireParity parity = WireParity::None;
    uint8_t dataBits = 0;
    bool operator==(const LineCoding&) const = default;
};

// Everything the host has told the device.
struct HostSettings {
    std::optional<LineCoding> coding;  // none until the host sets one
    bool dtr = false;
    bool rts = false;
    int codingsSet = 0;
    int controlsSet = 0;
    std::vector<uint16_t> breaks;  // each break request's duration word (0: end)
    uint8_t eventEscape = 0;       // errors embedded in the data after it; 0: none
    int modemReads = 0;            // polls of the modem lines
    int reportsTaken = 0;          // line-state reports the host has read
};

// The device's own inputs and line errors, as it reports them to the host.
struct DeviceSignals {
    bool carrier = false;
    bool dsr = false;
    bool ring = false;
    bool brk = false;
    bool framing = false;
    bool parity = false;
    bool overrun = false;
    bool cts = false;
};

struct SetupPacket {
    uint8_t requestType;
    uint8_t request;
    uint16_t value;
    uint16_t index;
    uint16_t length;
};

// Which FunctionFS endpoint file (ep1, ep2...) plays which part; 0 for none.
struct EndpointFiles {
    int bulkIn;
    int bulkOut;
    int interruptIn;
};

class SerialChip {
public:
    virtual ~SerialChip() = default;
    virtual uint16_t Vendor() const = 0;
    virtual uint16_t Product() const = 0;
    // The device release (bcdDevice) some drivers tell chip types by; 0
    // keeps the kernel's default.
    virtual uint16_t Release() const { return 0; }
    // The FunctionFS descriptor block (header, full- and high-speed sets).
    virtual std::vector<uint8_t> Descriptors() const = 0;
    virtual EndpointFiles Endpoints() const = 0;
    // A control request with its OUT data: the IN reply (maybe empty), or
    // nullopt to stall. Updates what the host set.
    virtual std::optional<std::vector<uint8_t>> Control(const SetupPacket& setup,
                                                        std::span<const uint8_t> data,
                                                        HostSettings& host) = 0;
    // The interrupt-IN packet that reports `signals`; empty where the chip
    // has no such report. A chip whose status the host can also read keeps
    // them.
    virtual std::vector<uint8_t> SignalPacket(const DeviceSignals& signals) = 0;
    // The state the host reads when it polls the lines, for a chip that is
    // polled rather than reporting.
    virtual void SetLines(const DeviceSignals&) {}
};

}  // namespace quill::realdrv::gadget
