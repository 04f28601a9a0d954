// The sending thread's request queue: first in, first out, from the window
// thread to the sending thread, with an eventfd that wakes the sender. The
// queue is closed when the sender ends, so later requests are refused and
// the blocks still queued are freed.
#pragma once

#include <deque>
#include <mutex>
#include <optional>

#include "data_block.h"
#include "event_fd.h"

namespace quill::comm {

class WriteQueue {
public:
    // Throws std::system_error when the kernel cannot give an eventfd.
    WriteQueue();

    // Window thread: false, with nothing queued, once the queue is closed
    // or when the sender can't be woken.
    bool Push(DataBlock request);

    // Sending thread: readable after a push. Clear it before taking, so
    // that a push that comes after the take wakes the next wait.
    int WakeFd() const { return wake_.Fd(); }
    void ClearWake();
    std::optional<DataBlock> Take();
    void Close();

private:
    EventFd wake_;
    std::mutex mutex_;
    std::deque<DataBlock> requests_;
    bool closed_ = false;
};

}  // namespace quill::comm
