// The sending thread's request queue: first in, first out, from the window
// thread to the sending thread, with an eventfd that wakes the sender. The
// queue is closed when the sender ends, so later requests are refused and
// the blocks still queued are freed.
//
// The wake-up is signalled only when the queue turns non-empty: the sender
// takes everything queued before it waits again, so a burst of requests
// costs one wake-up. The bytes queued are bounded, so that a long send on a
// line held by flow control cannot grow without end: a request that does
// not fit is refused whole.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

#include "data_block.h"
#include "event_fd.h"

namespace quill::comm {

// What the queue holds at most: 2 MiB, in requests of any size. A send area
// of a megabyte, one request per byte, queues whole even while the line is
// held, with room for the next click; as one-byte requests (24 bytes each,
// held in place) that is under 50 MB.
struct WriteQueueBound {
    size_t bytes = size_t{2} << 20;
    size_t requests = size_t{2} << 20;
};

class WriteQueue {
public:
    // Throws std::system_error when the kernel cannot give an eventfd.
    explicit WriteQueue(WriteQueueBound bound = {});

    // Window thread: false, with nothing queued, once the queue is closed,
    // when the request does not fit within the bound, or when the sender
    // can't be woken.
    bool Push(DataBlock request);

    // Sending thread: readable after a push. Clear it before taking, so
    // that a push that comes after the take wakes the next wait.
    int WakeFd() const { return wake_.Fd(); }
    void ClearWake();
    std::optional<DataBlock> Take();
    void Close();

private:
    const WriteQueueBound bound_;
    EventFd wake_;
    std::mutex mutex_;
    std::deque<DataBlock> requests_;
    size_t bytes_ = 0;  // in requests_
    bool closed_ = false;
};

}  // namespace quill::comm
