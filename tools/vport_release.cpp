/*
 * Watches the device path with inotify for closes and reports whether any close happened since the
 * last call.
 */
#include "tools/vport_release.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace quill::vport {

CloseWatch::CloseWatch(const std::string& device) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    // IN_CLOSE covers closes after both writable and read-only opens.
    if (!fd_ || ::inotify_add_watch(fd_.get(), device.c_str(), IN_CLOSE) < 0) {
        throw std::system_error(errno, std::generic_category(), "cannot watch " + device);
    }
}

bool CloseWatch::TakeCloses() {
    bool closed = false;
    alignas(inotify_event) char buf[4096];
    ssize_t n;
    // Reads until the non-blocking descriptor is empty, so one call clears every queued event and
    // poll does not wake again for them.
    while ((n = ::read(fd_.get(), buf, sizeof buf)) > 0) {
        for (ssize_t at = 0; at < n;) {
            inotify_event event;
            // The fixed header is copied out, and event.len then skips any name that follows it.
            std::memcpy(&event, buf + at, sizeof event);
            closed = closed || (event.mask & IN_CLOSE) != 0;
            at += static_cast<ssize_t>(sizeof event + event.len);
        }
    }
    return closed;
}

}  // namespace quill::vport
