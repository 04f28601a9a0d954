// Stands in for the window's event loop in tests and benchmarks: the
// notification waker rings a bell, and the test waits for the ring with a
// deadline.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <utility>

#include "comm/comm.h"

namespace quill::comm::testing {

class Bell {
public:
    using Deadline = std::chrono::steady_clock::time_point;

    // Rings this bell; it must outlive every call of the waker.
    std::function<void()> Waker() {
        return [this] { Ring(); };
    }
    void Ring() {
        {
            std::lock_guard lock(mutex_);
            rung_ = true;
        }
        rang_.notify_all();
    }
    // True once it has rung since the last wait that saw a ring; false at
    // the deadline.
    bool Wait(Deadline deadline) {
        std::unique_lock lock(mutex_);
        if (!rang_.wait_until(lock, deadline, [this] { return rung_; })) return false;
        rung_ = false;
        return true;
    }
    bool Wait(std::chrono::milliseconds limit) {
        return Wait(std::chrono::steady_clock::now() + limit);
    }

private:
    std::mutex mutex_;
    std::condition_variable rang_;
    bool rung_ = false;
};

// A bell installed as the component's waker for as long as it lives.
// `thenOnRing`, when given, runs on the posting thread after each ring.
class NotifyBell {
public:
    explicit NotifyBell(TComm& comm, std::function<void()> thenOnRing = {})
        : comm_(comm), thenOnRing_(std::move(thenOnRing)) {
        comm_.SetNotifyWaker([this] {
            bell_.Ring();
            if (thenOnRing_) thenOnRing_();
        });
    }
    // Clearing waits for a ring in flight, so the bell can go right after.
    ~NotifyBell() { comm_.SetNotifyWaker(nullptr); }
    NotifyBell(const NotifyBell&) = delete;
    NotifyBell& operator=(const NotifyBell&) = delete;

    // True once a notification is queued; false at the deadline. The waker
    // rings only when the queue turns non-empty, so what is queued already
    // is looked at first (DispatchPending(0) raises nothing and counts).
    bool WaitForPending(Bell::Deadline deadline) {
        while (comm_.DispatchPending(0) == 0) {
            if (!bell_.Wait(deadline)) return comm_.DispatchPending(0) != 0;
        }
        return true;
    }
    bool WaitForPending(std::chrono::milliseconds limit) {
        return WaitForPending(std::chrono::steady_clock::now() + limit);
    }

    TComm& Comm() { return comm_; }

private:
    TComm& comm_;
    const std::function<void()> thenOnRing_;
    Bell bell_;
};

}  // namespace quill::comm::testing
