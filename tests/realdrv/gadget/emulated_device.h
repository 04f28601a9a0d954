// A USB-serial device played in userspace on dummy_hcd, for the guest's
// tests: a configfs gadget whose one FunctionFS function is the chip. It
// answers the host's control requests through the chip, carries data both
// ways and raises the chip's line-state reports. It runs in the test
// program's own process (four threads), so that a test reads what the host
// set directly, with no second program or protocol between them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "comm/unique_fd.h"
#include "tests/realdrv/gadget/configfs_gadget.h"
#include "tests/realdrv/gadget/kickable_thread.h"
#include "tests/realdrv/gadget/serial_chip.h"

namespace quill::realdrv::gadget {

class EmulatedDevice {
public:
    // Builds the gadget and plugs it in; throws std::system_error.
    EmulatedDevice(const std::string& name, std::unique_ptr<SerialChip> chip);
    ~EmulatedDevice();  // unplugs and takes everything down
    EmulatedDevice(const EmulatedDevice&) = delete;
    EmulatedDevice& operator=(const EmulatedDevice&) = delete;

    // Device to host: queued, sent while the host reads.
    void Send(std::span<const uint8_t> bytes);
    // Host to device: everything received since the last Clear.
    std::vector<uint8_t> Received() const;
    void ClearReceived();
    // Waits until at least `count` bytes have been received since the last
    // Clear; false if they did not come within `limit`.
    bool WaitReceived(size_t count, std::chrono::milliseconds limit) const;
    HostSettings Host() const;
    // Reports the device's line state to the host (queued like data), or
    // sets what the host reads when it polls the lines.
    void Raise(const DeviceSignals& signals);

    // UDC unbind: what is still queued to send is dropped.
    bool Unplug();
    bool Plug();
    // While unplugged: plugs in as another adapter of the same kind.
    bool SetSerial(const std::string& serial) { return gadget_.SetSerial(serial); }

private:
    void ServeControl(const KickableThread& self);
    void HandleSetup(const SetupPacket& setup);
    void ReadBulkOut(const KickableThread& self);
    // Writes one queue's bytes to an IN endpoint, in order, counting each
    // piece the host took whole in `taken` (when given).
    void WriteIn(const KickableThread& self, int fd, std::deque<std::vector<uint8_t>>& queue,
                 int* taken = nullptr);
    comm::UniqueFd OpenEndpoint(int number) const;
    void StopThreads();

    std::unique_ptr<SerialChip> chip_;
    ConfigfsGadget gadget_;
    comm::UniqueFd ep0_, bulkIn_, bulkOut_, interruptIn_;

    mutable std::mutex mutex_;
    std::condition_variable queued_;
    mutable std::condition_variable arrived_;   // more in received_
    std::deque<std::vector<uint8_t>> data_;     // to bulk-IN
    std::deque<std::vector<uint8_t>> signals_;  // to interrupt-IN
    std::vector<uint8_t> received_;
    HostSettings host_;
    bool stopping_ = false;

    // Last, so that they stop before anything they use goes.
    std::vector<std::unique_ptr<KickableThread>> threads_;
};

}  // namespace quill::realdrv::gadget
