/*
 * Wraps each opened device to show a test what the pty cannot. WatchedOpener opens through its
 * inner opener and wraps the result in a WatchedDevice, which forwards every call. While alive,
 * the wrapper publishes its descriptor into the shared PortWatch and records one-way purges.
 * InputHeld asks the driver, through FIONREAD on that descriptor, how many bytes wait unread. The
 * watch is shared, so the test keeps it after the device is gone.
 */
#include "tests/comm/testing_watched_port.h"

#include <sys/ioctl.h>

namespace quill::comm::testing {

int PortWatch::InputHeld() const {
    int held = 0;
    const int fd = fd_.load();
    // Both "not open" and a failed ioctl give -1.
    return fd >= 0 && ::ioctl(fd, FIONREAD, &held) == 0 ? held : -1;
}

class WatchedDevice : public PortDevice {
public:
    WatchedDevice(std::unique_ptr<PortDevice> inner, std::shared_ptr<PortWatch> watch)
        : inner_(std::move(inner)), watch_(std::move(watch)) {
        // Published on construction and withdrawn in the destructor, so InputHeld sees -1 once the
        // device is gone.
        watch_->fd_ = inner_->PollFd();
    }
    ~WatchedDevice() override { watch_->fd_ = -1; }

    int PollFd() const override { return inner_->PollFd(); }
    IoResult Read(std::span<uint8_t> into) override { return inner_->Read(into); }
    IoResult Write(std::span<const uint8_t> from) override { return inner_->Write(from); }
    void Purge(bool input, bool output) override {
        inner_->Purge(input, output);
        // The open purges both ways before any thread runs.
        if (input && output) return;
        // The flags are only ever set, never cleared, so they report any one-way purge since the
        // open.
        if (input) watch_->inputPurged_ = true;
        if (output) watch_->outputPurged_ = true;
    }
    // The device derives the input mode; the threads read it from here.
    bool ApplyLine(const LineConfig& config) override {
        const bool made = inner_->ApplyLine(config);
        // Copied even when the change was refused, so the wrapper always reports the device's
        // current mode.
        SetInputMode(inner_->GetInputMode());
        return made;
    }
    IoStatus ReadCounters(LineCounters& out) override { return inner_->ReadCounters(out); }
    IoStatus ReadModem(ModemLines& out) override { return inner_->ReadModem(out); }

private:
    std::unique_ptr<PortDevice> inner_;
    std::shared_ptr<PortWatch> watch_;
};

WatchedOpener::WatchedOpener(std::unique_ptr<PortOpener> inner, std::shared_ptr<PortWatch> watch)
    : inner_(std::move(inner)), watch_(std::move(watch)) {}

std::unique_ptr<PortDevice> WatchedOpener::Open(const std::string& path, OpenError& error) {
    std::unique_ptr<PortDevice> device = inner_->Open(path, error);
    // A failed open passes through unwrapped, with `error` as the inner opener set it.
    if (!device) return nullptr;
    return std::make_unique<WatchedDevice>(std::move(device), watch_);
}

}  // namespace quill::comm::testing
