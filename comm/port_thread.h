// What the receiving and sending threads share: the three fields they are
// given, the held start, how a step says whether the thread goes on, and
// the end. A thread's body runs step by step; the first step that does not
// go on decides how the thread ends, and Run acts on that in one place.
#pragma once

#include <poll.h>

#include <optional>
#include <span>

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

class PortThread {
public:
    // Creates the thread held; throws std::system_error.
    void Create();
    void Resume();
    // Waits for the end; never resumed, it ends without running Execute.
    void WaitFor();

protected:
    PortThread(PortDevice& portHandle, const StopEvent& stopEvent, NotifyQueue& notifyWindow,
               Direction direction);
    // A derived thread calls WaitFor in its own destructor: its members
    // go before this one runs.
    ~PortThread() = default;
    PortThread(const PortThread&) = delete;
    PortThread& operator=(const PortThread&) = delete;

    // The body: returns End or Hangup.
    virtual Step Execute() = 0;

    bool Stopped() const { return stopEvent_.IsSet(); }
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
    void Run();

    const StopEvent& stopEvent_;
    NotifyQueue& notifyWindow_;
    const Direction direction_;
    HeldThread thread_;
};

}  // namespace quill::comm
