// The port as a Linux tty: opened non-blocking and held exclusively, set up
// through termios2.
#pragma once

#include <memory>
#include <string>

#include "port_device.h"
#include "unique_fd.h"

namespace quill::comm {

class PosixPortDevice : public PortDevice {
public:
    explicit PosixPortDevice(UniqueFd fd) : fd_(std::move(fd)) {}
    ~PosixPortDevice() override;

    int PollFd() const override { return fd_.get(); }
    // A hung-up tty (unplugged adapter, closed pty master) gives Hangup.
    IoResult Read(std::span<uint8_t> into) override;
    IoResult Write(std::span<const uint8_t> from) override;
    void Purge(bool input, bool output) override;
    bool ApplyLine(const LineConfig& config) override;
    IoStatus ReadCounters(LineCounters& out) override;
    IoStatus ReadModem(ModemLines& out) override;

private:
    UniqueFd fd_;
};

class PosixPortOpener : public PortOpener {
public:
    // name is a port name ("COM3") or a device path; see port_names.h.
    // Fails with CannotOpen when nothing is behind the name, the device
    // can't be opened or someone holds it, NotATerminal when it opens but
    // is no tty.
    std::unique_ptr<PortDevice> Open(const std::string& name, OpenError& error) override;
};

std::unique_ptr<PortOpener> MakePosixOpener();

}  // namespace quill::comm
