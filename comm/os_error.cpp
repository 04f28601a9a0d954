#include "os_error.h"

#include <poll.h>

#include <cerrno>

namespace quill::comm {

IoStatus IoStatusFromErrno(int err) {
    switch (err) {
        case EAGAIN:
#if EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK:
#endif
            return IoStatus::WouldBlock;
        case EBADF:
            return IoStatus::Invalid;
        // What an unplugged adapter or a hung-up tty answers.
        case EIO:
        case ENXIO:
        case ENODEV:
            return IoStatus::Hangup;
        // An ioctl the device does not implement (a pty has no modem lines).
        case ENOTTY:
        case EINVAL:
            return IoStatus::NotSupported;
        default:
            return IoStatus::Failed;
    }
}

IoStatus IoStatusFromRevents(short revents) {
    if ((revents & POLLNVAL) != 0) return IoStatus::Invalid;
    if ((revents & (POLLHUP | POLLERR)) != 0) return IoStatus::Hangup;
    return IoStatus::Ok;
}

}  // namespace quill::comm
