/*
 * Makes the stop pipe, and sets the event by closing the pipe's write end.
 */
#include "stop_event.h"

#include <fcntl.h>

#include "sys_calls.h"

namespace quill::comm {

std::unique_ptr<StopEvent> StopEvent::Create() {
    int fds[2];
    if (sys::Pipe(fds, O_CLOEXEC | O_NONBLOCK) != 0) return nullptr;
    return std::make_unique<StopEvent>(UniqueFd(fds[0]), UniqueFd(fds[1]));
}

void StopEvent::Set() {
    set_.store(true, std::memory_order_release);
    // The flag is stored first, so a poller woken by the close already sees IsSet.
    write_.reset();
}

}  // namespace quill::comm
