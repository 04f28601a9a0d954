/*
 * Runs a thread's body through Execute. If the body ends with Hangup, it then posts a hang-up
 * request, and in every case it purges the driver queue for the thread's own direction. Notify,
 * Wait and Failure turn the results of posting, polling and device calls into Steps.
 */
#include "port_thread.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "poll_wait.h"

namespace quill::comm {

ThreadBody::ThreadBody(const ThreadLinks& links, Direction direction)
    : portHandle_(links.portHandle), links_(links), direction_(direction) {}

void ThreadBody::Run() {
    if (Execute() == Step::Hangup) {
        // Whether this post gets through is not looked at.
        Notification hangup{NOTIFY_HANGUP_REQUEST, 0, 0, {}};
        hangup.opening = links_.opening;
        links_.notifyWindow.Post(std::move(hangup), &links_.stopEvent);
    }
    // Ends whatever is still pending in this thread's direction.
    portHandle_.Purge(direction_ == Direction::Input, direction_ == Direction::Output);
}

Step ThreadBody::Notify(Notification entry) {
    entry.opening = links_.opening;
    switch (links_.notifyWindow.Post(std::move(entry), &links_.stopEvent)) {
        case PostResult::Posted:
            return Step::Next;
        case PostResult::Stopped:
            return Step::End;
        case PostResult::Gone:  // a window that is gone can't take anything more
            break;
    }
    return Step::Hangup;
}

Step ThreadBody::Wait(std::span<pollfd> fds, std::optional<Clock::time_point> deadline) {
    std::array<pollfd, 3> all{};
    // Slot 0 holds the stop event and the caller's descriptors follow, so at most two fit.
    assert(fds.size() < all.size());
    all[0] = {links_.stopEvent.Fd(), POLLIN, 0};
    std::copy(fds.begin(), fds.end(), all.begin() + 1);
    if (PollUntil(std::span(all.data(), fds.size() + 1), deadline) < 0) return Step::Hangup;
    // The stop wins over device readiness. The caller's revents are copied back only when the
    // thread goes on; after a timeout they are all 0.
    if (all[0].revents != 0) return Step::End;
    for (size_t i = 0; i < fds.size(); ++i) fds[i].revents = all[i + 1].revents;
    return Step::Next;
}

Step ThreadBody::Failure(IoStatus status) {
    return status == IoStatus::Invalid ? Step::End : Step::Hangup;
}

}  // namespace quill::comm
