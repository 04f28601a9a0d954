// The notification window: the queue that carries what the threads report
// to the window thread. Entries are taken one at a time, in posting order.
// It is bounded: a poster waits for room together with its stop event, so a
// window thread that falls behind slows the threads down instead of losing
// anything, and stopping never deadlocks. A post fails only once the queue
// is closed (the window is gone); the entry and its block are freed then.
//
// The waker is the one signal to the window side. The room eventfd is the
// posters' own wait, not a wake-up of the window.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "comm_types.h"
#include "data_block.h"
#include "event_fd.h"
#include "stop_event.h"

namespace quill::comm {

struct Notification {
    uint32_t number = 0;
    uint32_t byteCount = 0;  // received data: the bytes in the block
    uint32_t eventBits = 0;  // line error: the error word; modem change: the line bits
    DataBlock block;         // received data: the bytes
    uint32_t opening = 0;    // the opening of the port whose thread posted it
};

enum class PostResult { Posted, Stopped, Gone };

class NotifyQueue {
public:
    // Throws std::system_error when the kernel cannot give an eventfd.
    explicit NotifyQueue(size_t capacity = kNotifyQuota);
    ~NotifyQueue();
    NotifyQueue(const NotifyQueue&) = delete;
    NotifyQueue& operator=(const NotifyQueue&) = delete;

    // Any thread. Waits while the queue is full; gives up with Stopped once
    // `stop` is set (when given), with Gone once the queue is closed.
    PostResult Post(Notification entry, const StopEvent* stop = nullptr);

    // The waker is called on the posting thread whenever the queue turns
    // non-empty. Setting another (or none) returns only once no call of the
    // one before is running, so whatever that one uses may go right after
    // SetWaker(nullptr). Never call it from inside a waker.
    void SetWaker(std::function<void()> waker);
    // Calls the waker if entries are pending, so that none is stranded.
    void WakeIfPending();

    // Window thread.
    std::optional<Notification> Take();
    size_t Size() const;
    // Drops every entry and fails all posts from now on.
    void Close();

private:
    using Waker = std::shared_ptr<const std::function<void()>>;

    void Ring(Waker wake);

    const size_t capacity_;
    EventFd room_;
    // Whether room_ is readable. It is drained only once a poster finds the
    // queue full, and signalled again by the next take or the close.
    bool roomOpen_ = true;
    mutable std::mutex mutex_;
    std::deque<Notification> entries_;
    bool closed_ = false;
    // Every copy of a waker is made and dropped under mutex_, so its use
    // count tells SetWaker whether a call is still running.
    Waker waker_;
    std::condition_variable wakerDone_;
};

}  // namespace quill::comm
