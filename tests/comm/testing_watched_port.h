// A real device behind a thin wrapper that notes what a pty can't show:
// which directions were purged (each thread purges its own as it ends, so
// a test sees a thread's end) and how many bytes the driver holds unread.
// Everything else goes straight to the device.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "comm/port_device.h"

namespace quill::comm::testing {

class PortWatch {
public:
    // Whether a thread has purged that direction since the open.
    bool InputPurged() const { return inputPurged_.load(); }
    bool OutputPurged() const { return outputPurged_.load(); }
    // Bytes the driver holds for the receiving thread; -1 while not open.
    int InputHeld() const;

private:
    friend class WatchedDevice;
    friend class WatchedOpener;
    std::atomic<bool> inputPurged_{false};
    std::atomic<bool> outputPurged_{false};
    std::atomic<int> fd_{-1};
};

// Opens through `inner` and wraps what it opens; purges that the
// component makes while opening are not noted.
class WatchedOpener : public PortOpener {
public:
    WatchedOpener(std::unique_ptr<PortOpener> inner, std::shared_ptr<PortWatch> watch);
    std::unique_ptr<PortDevice> Open(const std::string& path, OpenError& error) override;

private:
    std::unique_ptr<PortOpener> inner_;
    std::shared_ptr<PortWatch> watch_;
};

}  // namespace quill::comm::testing
