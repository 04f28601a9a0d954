/*
 * Signal adds one to the eventfd counter and Drain reads it back to zero; each retries a call that
 * was interrupted.
 */
#include "event_fd.h"

#include <sys/eventfd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

#include "sys_calls.h"

namespace quill::comm {

EventFd::EventFd(unsigned initial) : fd_(sys::Eventfd(initial, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (!fd_) throw std::system_error(errno, std::generic_category(), "eventfd");
}

bool EventFd::Signal() {
    const uint64_t one = 1;
    ssize_t r;
    while ((r = sys::Write(fd_.get(), &one, sizeof one)) < 0 && errno == EINTR) {
    }
    return r >= 0;
}

bool EventFd::Drain() {
    uint64_t count;
    ssize_t r;
    // With the counter at zero, the nonblocking read fails with EAGAIN, so Drain returns false
    // then.
    while ((r = sys::Read(fd_.get(), &count, sizeof count)) < 0 && errno == EINTR) {
    }
    return r >= 0;
}

}  // namespace quill::comm
