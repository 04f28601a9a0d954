// A nonblocking eventfd used as a flag between threads: readable from a
// Signal until the next Drain. Its calls go through the sys seam like every
// other system call of the component.
#pragma once

#include "unique_fd.h"

namespace quill::comm {

class EventFd {
public:
    // Throws std::system_error when the kernel cannot give an eventfd.
    explicit EventFd(unsigned initial);

    // Each true when the eventfd call went through; an EINTR is retried.
    bool Signal();
    bool Drain();
    int Fd() const { return fd_.get(); }

private:
    UniqueFd fd_;
};

}  // namespace quill::comm
