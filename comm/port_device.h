// The port as the component and its threads see it: one open device behind
// an interface, so that tests can put a fake device where a pty can't show
// modem lines, error counters or failures. errno is turned into IoStatus
// here, once, by the POSIX implementation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "comm_types.h"

namespace quill::comm {

enum class IoStatus {
    Ok,
    WouldBlock,    // EAGAIN: nothing to do right now, poll again
    Invalid,       // EBADF: the handle is no longer valid; end quietly
    Hangup,        // EIO, ENXIO, ENODEV, POLLHUP/POLLERR: the device is gone
    NotSupported,  // ENOTTY, EINVAL on an ioctl: the device lacks the feature
    Failed,        // anything else
};

struct IoResult {
    IoStatus status = IoStatus::Ok;
    size_t count = 0;
};

// Snapshot of the driver's error and modem-line counters (TIOCGICOUNT).
// rng and dcd count the edges of ring and carrier detect, so a change
// between two snapshots shows even when the line is back where it was.
struct LineCounters {
    uint32_t buf_overrun = 0;
    uint32_t overrun = 0;
    uint32_t parity = 0;
    uint32_t frame = 0;
    uint32_t brk = 0;
    uint32_t rng = 0;
    uint32_t dcd = 0;
    bool operator==(const LineCounters&) const = default;
};

// Modem input lines we watch (TIOCMGET).
struct ModemLines {
    bool carrier = false;
    bool ring = false;
    bool operator==(const ModemLines&) const = default;
};

// How the receiving thread must treat the raw input, derived from the line
// settings by the device whenever they are applied.
struct InputMode {
    bool parmrk = false;          // input carries PARMRK marks to decode
    bool replaceOnError = false;  // replace a marked byte by replacedChar
    uint8_t replacedChar = 0;
    bool ignoreNull = false;  // drop NUL bytes
};

class PortDevice {
public:
    virtual ~PortDevice() = default;

    // Descriptor to poll for POLLIN/POLLOUT/POLLHUP/POLLERR.
    virtual int PollFd() const = 0;
    // Never block.
    virtual IoResult Read(std::span<uint8_t> into) = 0;
    virtual IoResult Write(std::span<const uint8_t> from) = 0;
    // Discard what the driver holds in the given directions.
    virtual void Purge(bool input, bool output) = 0;
    // Write all line settings (termios2 and modem lines). True when the
    // driver reports back the rate and stop bits as asked, and a UART's
    // divisor makes that rate within 3%; otherwise the line runs with
    // whatever the driver kept.
    virtual bool ApplyLine(const LineConfig& config) = 0;
    virtual IoStatus ReadCounters(LineCounters& out) = 0;
    virtual IoStatus ReadModem(ModemLines& out) = 0;

    // Time-outs and input mode live with the open device, so that the window
    // thread can change them while the threads run.
    void SetTimeouts(const CommTimeouts& t) {
        std::lock_guard lock(mutex_);
        timeouts_ = t;
    }
    CommTimeouts Timeouts() const {
        std::lock_guard lock(mutex_);
        return timeouts_;
    }
    void SetInputMode(const InputMode& m) {
        std::lock_guard lock(mutex_);
        inputMode_ = m;
    }
    InputMode GetInputMode() const {
        std::lock_guard lock(mutex_);
        return inputMode_;
    }

private:
    mutable std::mutex mutex_;
    CommTimeouts timeouts_{};
    InputMode inputMode_{};
};

enum class OpenError { None, CannotOpen, NotATerminal };

// Opens a device by path. The POSIX one opens, locks and checks it is a tty.
class PortOpener {
public:
    virtual ~PortOpener() = default;
    virtual std::unique_ptr<PortDevice> Open(const std::string& path, OpenError& error) = 0;
};

}  // namespace quill::comm
