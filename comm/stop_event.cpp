#include "stop_event.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace quill::comm {

std::unique_ptr<StopEvent> StopEvent::Create() {
    UniqueFd fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!fd) return nullptr;
    return std::make_unique<StopEvent>(std::move(fd));
}

void StopEvent::Set() {
    set_.store(true, std::memory_order_release);
    // Nobody ever reads the counter back, so the fd stays readable: manual reset.
    const uint64_t one = 1;
    ssize_t r;
    do {
        r = ::write(fd_.get(), &one, sizeof one);
    } while (r < 0 && errno == EINTR);
}

}  // namespace quill::comm
