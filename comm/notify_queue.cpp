#include "notify_queue.h"

#include <poll.h>

#include <cerrno>
#include <utility>

#include "sys_calls.h"

namespace quill::comm {

NotifyQueue::NotifyQueue(size_t capacity) : capacity_(capacity), room_(1) {}

NotifyQueue::~NotifyQueue() { Close(); }

PostResult NotifyQueue::Post(Notification entry, const StopEvent* stop) {
    for (;;) {
        bool posted = false;
        Waker wake;
        {
            std::lock_guard lock(mutex_);
            if (closed_) return PostResult::Gone;
            if (entries_.size() < capacity_) {
                if (entries_.empty()) wake = waker_;
                entries_.push_back(std::move(entry));
                posted = true;
            } else if (roomOpen_) {
                // Full: arm the wait. A drain that fails leaves the wait
                // coming back at once, and the next pass drains again.
                roomOpen_ = !room_.Drain();
            }
        }
        if (posted) {
            Ring(std::move(wake));
            return PostResult::Posted;
        }
        if (stop != nullptr && stop->IsSet()) return PostResult::Stopped;
        // Full: sleep until a Take makes room, the queue closes or we are stopped.
        pollfd fds[2] = {{room_.Fd(), POLLIN, 0}, {stop ? stop->Fd() : -1, POLLIN, 0}};
        if (sys::Poll(fds, -1) < 0 && errno != EINTR) return PostResult::Gone;
    }
}

void NotifyQueue::SetWaker(std::function<void()> waker) {
    Waker next = waker ? std::make_shared<const std::function<void()>>(std::move(waker)) : nullptr;
    std::unique_lock lock(mutex_);
    Waker before = std::exchange(waker_, std::move(next));
    // Only calls of `before` are waited for: calls of the new one may start
    // meanwhile without holding this up.
    wakerDone_.wait(lock, [&before] { return !before || before.use_count() == 1; });
    lock.unlock();
    // `before` goes here, unlocked.
}

void NotifyQueue::WakeIfPending() {
    Waker wake;
    {
        std::lock_guard lock(mutex_);
        if (entries_.empty()) return;
        wake = waker_;
    }
    Ring(std::move(wake));
}

// Calls the waker unlocked, so that the woken thread does not block on the
// lock, then drops the copy under the lock and tells a waiting SetWaker,
// also when the waker throws.
void NotifyQueue::Ring(Waker wake) {
    if (!wake) return;
    struct Drop {
        NotifyQueue& queue;
        Waker& wake;
        ~Drop() {
            std::lock_guard lock(queue.mutex_);
            wake.reset();
            queue.wakerDone_.notify_all();
        }
    } drop{*this, wake};
    (*wake)();
}

std::optional<Notification> NotifyQueue::Take() {
    std::lock_guard lock(mutex_);
    if (entries_.empty()) return std::nullopt;
    // Every take retries a signal that failed, so a poster is not left
    // asleep while there is room.
    if (!roomOpen_) roomOpen_ = room_.Signal();
    Notification entry = std::move(entries_.front());
    entries_.pop_front();
    return entry;
}

size_t NotifyQueue::Size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void NotifyQueue::Close() {
    std::deque<Notification> dropped;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        if (!roomOpen_) roomOpen_ = room_.Signal();
        dropped.swap(entries_);
    }
    // `dropped` frees the blocks here, outside the lock.
}

}  // namespace quill::comm
