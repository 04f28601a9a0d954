#include "port_thread.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "poll_wait.h"

namespace quill::comm {

PortThread::PortThread(PortDevice& portHandle, const StopEvent& stopEvent,
                       NotifyQueue& notifyWindow, Direction direction)
    : portHandle_(portHandle),
      stopEvent_(stopEvent),
      notifyWindow_(notifyWindow),
      direction_(direction) {}

void PortThread::Create() {
    thread_.Create([this] { Run(); });
}

void PortThread::Resume() { thread_.Resume(); }

void PortThread::WaitFor() { thread_.Join(); }

void PortThread::Run() {
    if (Execute() == Step::Hangup) {
        // Whether this post gets through is not looked at.
        notifyWindow_.Post(Notification{NOTIFY_HANGUP_REQUEST, 0, 0, {}}, &stopEvent_);
    }
    // Ends whatever is still pending in this thread's direction.
    portHandle_.Purge(direction_ == Direction::Input, direction_ == Direction::Output);
}

Step PortThread::Notify(Notification entry) {
    switch (notifyWindow_.Post(std::move(entry), &stopEvent_)) {
        case PostResult::Posted:
            return Step::Next;
        case PostResult::Stopped:
            return Step::End;
        case PostResult::Gone:  // a window that is gone can't take anything more
            break;
    }
    return Step::Hangup;
}

Step PortThread::Wait(std::span<pollfd> fds, std::optional<Clock::time_point> deadline) {
    std::array<pollfd, 3> all{};
    assert(fds.size() < all.size());
    all[0] = {stopEvent_.Fd(), POLLIN, 0};
    std::copy(fds.begin(), fds.end(), all.begin() + 1);
    if (PollUntil(std::span(all.data(), fds.size() + 1), deadline) < 0) return Step::Hangup;
    if (all[0].revents != 0) return Step::End;
    for (size_t i = 0; i < fds.size(); ++i) fds[i].revents = all[i + 1].revents;
    return Step::Next;
}

Step PortThread::Failure(IoStatus status) {
    return status == IoStatus::Invalid ? Step::End : Step::Hangup;
}

}  // namespace quill::comm
