// The emulator's control endpoint: FunctionFS's events, and the answers to
// the host's setup requests, which the chip decides.
#include <endian.h>
#include <linux/usb/ch9.h>
#include <linux/usb/functionfs.h>
#include <unistd.h>

#include "tests/realdrv/gadget/emulated_device.h"

namespace quill::realdrv::gadget {

// ep0 delivers bind, enable, disable... and the setup requests; only the
// requests need an answer.
void EmulatedDevice::ServeControl(const KickableThread& self) {
    usb_functionfs_event events[4];
    while (!self.Stopping()) {
        const ssize_t n = ::read(ep0_.get(), events, sizeof events);
        if (n <= 0) continue;  // EINTR, or the function being reset
        for (size_t i = 0; i < static_cast<size_t>(n) / sizeof events[0]; ++i) {
            if (events[i].type != FUNCTIONFS_SETUP) continue;
            const usb_ctrlrequest& r = events[i].u.setup;
            HandleSetup(SetupPacket{r.bRequestType, r.bRequest, le16toh(r.wValue),
                                    le16toh(r.wIndex), le16toh(r.wLength)});
        }
    }
}

// FunctionFS: an IN request is answered by writing ep0 and stalled by
// reading it; an OUT request's data is read (which also acknowledges it),
// and a request without data is acknowledged by a read or stalled by a
// write. An OUT request with data is taken before the chip sees it, so it
// cannot be stalled.
void EmulatedDevice::HandleSetup(const SetupPacket& setup) {
    if ((setup.requestType & USB_DIR_IN) != 0) {
        std::optional<std::vector<uint8_t>> reply;
        {
            std::lock_guard lock(mutex_);
            reply = chip_->Control(setup, {}, host_);
        }
        if (!reply) {
            (void)::read(ep0_.get(), nullptr, 0);
            return;
        }
        if (reply->size() > setup.length) reply->resize(setup.length);
        (void)::write(ep0_.get(), reply->data(), reply->size());
        return;
    }
    std::vector<uint8_t> data(setup.length);
    if (!data.empty()) {
        const ssize_t n = ::read(ep0_.get(), data.data(), data.size());
        data.resize(n > 0 ? static_cast<size_t>(n) : 0);
    }
    bool accepted = false;
    {
        std::lock_guard lock(mutex_);
        accepted = chip_->Control(setup, data, host_).has_value();
    }
    if (setup.length != 0) return;
    if (accepted) {
        (void)::read(ep0_.get(), nullptr, 0);
    } else {
        (void)::write(ep0_.get(), nullptr, 0);
    }
}

}  // namespace quill::realdrv::gadget
