#include "write_thread.h"

#include <poll.h>

#include <optional>
#include <span>

#include "os_error.h"
#include "poll_wait.h"
#include "timeouts.h"

namespace quill::comm {

TWriteThread::TWriteThread(PortDevice& portHandle, const StopEvent& stopEvent,
                           NotifyQueue& notifyWindow)
    : portHandle_(portHandle), stopEvent_(stopEvent), notifyWindow_(notifyWindow) {}

void TWriteThread::Create() {
    thread_.Create([this] { Execute(); });
}

void TWriteThread::Resume() { thread_.Resume(); }

void TWriteThread::WaitFor() { thread_.Join(); }

bool TWriteThread::PostRequest(DataBlock request) { return queue_.Push(std::move(request)); }

void TWriteThread::Execute() {
    bool notificationDue = true;
    for (;;) {
        std::optional<DataBlock> request = queue_.Take();
        if (!request) {
            if (notificationDue && !Notify(NOTIFY_SEND_EMPTY)) break;
            notificationDue = false;
            if (!WaitForRequest()) break;
            continue;
        }
        // Taken just as we are told to stop: drop it (freed with `request`).
        if (stopEvent_.IsSet()) break;
        if (!WriteBlock(request->data(), request->size())) break;
        notificationDue = true;
    }
    // Refuse further requests and free the queued ones, then drop what the
    // driver still holds for sending.
    queue_.Close();
    portHandle_.Purge(false, true);
}

// Idle: sleep until a request, the stop event, or the device going away.
bool TWriteThread::WaitForRequest() {
    pollfd fds[3] = {{stopEvent_.Fd(), POLLIN, 0},
                     {queue_.WakeFd(), POLLIN, 0},
                     {portHandle_.PollFd(), 0, 0}};
    if (PollUntil(fds, std::nullopt) < 0) {
        SendHangupRequest();
        return false;
    }
    if (fds[0].revents != 0) return false;
    const IoStatus port = IoStatusFromRevents(fds[2].revents);
    if (port == IoStatus::Invalid) return false;
    if (port == IoStatus::Hangup) {
        SendHangupRequest();
        return false;
    }
    queue_.ClearWake();
    return true;
}

bool TWriteThread::WriteBlock(const uint8_t* data, size_t count) {
    size_t offset = 0;
    size_t remaining = count;
    while (remaining > 0) {
        size_t written = 0;
        switch (WriteOnce(data + offset, remaining, written)) {
            case WriteOutcome::Done:
                break;
            case WriteOutcome::Failed:
                SendHangupRequest();
                return false;
            case WriteOutcome::Stopped:
            case WriteOutcome::Invalid:
                return false;
        }
        // A write cut short by its time-out goes on with the rest.
        offset += written;
        remaining -= written;
    }
    return true;
}

// One write call with the port's write time-out: complete, or cut short
// when the total time-out passes first.
TWriteThread::WriteOutcome TWriteThread::WriteOnce(const uint8_t* data, size_t count,
                                                   size_t& written) {
    std::optional<Clock::time_point> deadline;
    if (const auto total = WriteTotal(portHandle_.Timeouts(), count)) deadline = Clock::now() + *total;
    written = 0;
    while (written < count) {
        const IoResult r = portHandle_.Write(std::span(data + written, count - written));
        switch (r.status) {
            case IoStatus::Ok:
                written += r.count;
                if (r.count != 0) continue;
                break;
            case IoStatus::WouldBlock:
                break;
            case IoStatus::Invalid:
                return WriteOutcome::Invalid;
            default:
                return WriteOutcome::Failed;
        }
        pollfd fds[2] = {{stopEvent_.Fd(), POLLIN, 0}, {portHandle_.PollFd(), POLLOUT, 0}};
        const int ready = PollUntil(fds, deadline);
        if (ready < 0) return WriteOutcome::Failed;
        if (fds[0].revents != 0) return WriteOutcome::Stopped;
        if (ready == 0) return WriteOutcome::Done;  // time-out: a partial write
        const IoStatus port = IoStatusFromRevents(fds[1].revents);
        if (port == IoStatus::Invalid) return WriteOutcome::Invalid;
        if (port == IoStatus::Hangup) return WriteOutcome::Failed;
    }
    return WriteOutcome::Done;
}

bool TWriteThread::Notify(uint32_t number) {
    // A window that is gone can't take anything more: ask for a hang-up.
    const PostResult result = notifyWindow_.Post(Notification{number, 0, 0, {}}, &stopEvent_);
    if (result == PostResult::Gone) SendHangupRequest();
    return result == PostResult::Posted;
}

void TWriteThread::SendHangupRequest() {
    // The thread is ending: refuse requests before the owner hears of it, so
    // that WritePortData is false from OnRequestHangup on.
    queue_.Close();
    // Whether this post gets through is not looked at.
    notifyWindow_.Post(Notification{NOTIFY_HANGUP_REQUEST, 0, 0, {}}, &stopEvent_);
}

}  // namespace quill::comm
