// What the receiving and sending threads share. A thread runs a body
// (ThreadBody): the three fields it is given, the number of the opening it
// serves, how a step says whether the thread goes on, and the end. A body
// runs step by step; the first step that does not go on decides how the
// thread ends, and Run acts on that in one place.
//
// The thread object (PortThread) owns its body and joins in its own
// destructor, before the body goes: no body can be destroyed while its
// thread still runs it, whatever a new body class declares.
#pragma once

#include <poll.h>

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "held_thread.h"
#include "notify_queue.h"
#include "port_device.h"
#include "stop_event.h"
#include "timeouts.h"

namespace quill::comm {

// How a step leaves its thread.
enum class Step {
    Next,    // go on
    End,     // end quietly: stopped, or the handle is no longer valid
    Hangup,  // end after posting a hang-up request
};

// Which way of the driver's queues a thread drops when it ends.
enum class Direction { Input, Output };

// What a port thread is given: shared with the component, which outlives
// the thread.
struct ThreadLinks {
    PortDevice& portHandle;
    const StopEvent& stopEvent;
    NotifyQueue& notifyWindow;
    uint32_t opening = 0;  // stamped on every notification
};

class ThreadBody {
public:
    virtual ~ThreadBody() = default;
    ThreadBody(const ThreadBody&) = delete;
    ThreadBody& operator=(const ThreadBody&) = delete;

    // The whole life of the thread: the body, then the end.
    void Run();

protected:
    ThreadBody(const ThreadLinks& links, Direction direction);

    // Returns End or Hangup.
    virtual Step Execute() = 0;

    bool Stopped() const { return links_.stopEvent.IsSet(); }
    // Posts to the notification window: Next once posted, End when the
    // stop came first, Hangup when the window is gone.
    Step Notify(Notification entry);
    // Polls `fds` (at most two) together with the stop event until one is
    // ready or the deadline passes (then every revents is 0). End on the
    // stop event, Hangup when the poll fails.
    Step Wait(std::span<pollfd> fds, std::optional<Clock::time_point> deadline);
    // What a failed device call means for the thread: End for an invalid
    // handle, Hangup for anything else.
    static Step Failure(IoStatus status);

    PortDevice& portHandle_;

private:
    const ThreadLinks links_;
    const Direction direction_;
};

template <class Body>
class PortThread final {
public:
    // The body is made from the links and whatever else it takes.
    template <class... More>
    explicit PortThread(const ThreadLinks& links, More&&... more)
        : body_(links, std::forward<More>(more)...) {}
    ~PortThread() { WaitFor(); }
    PortThread(const PortThread&) = delete;
    PortThread& operator=(const PortThread&) = delete;

    // Creates the thread held; throws std::system_error.
    void Create() {
        thread_.Create([this] { body_.Run(); });
    }
    void Resume() { thread_.Resume(); }
    // Waits for the end; never resumed, it ends without running the body.
    void WaitFor() { thread_.Join(); }

    Body& body() { return body_; }

private:
    Body body_;
    HeldThread thread_;
};

}  // namespace quill::comm
