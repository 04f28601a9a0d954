#include "write_thread.h"

#include <optional>
#include <span>

#include "os_error.h"
#include "timeouts.h"

namespace quill::comm {

TWriteThread::TWriteThread(const ThreadLinks& links) : ThreadBody(links, Direction::Output) {}

bool TWriteThread::PostRequest(DataBlock request) { return queue_.Push(std::move(request)); }

Step TWriteThread::Execute() {
    const Step end = Serve();
    // Refuse further requests and free the queued ones before the owner can
    // hear of the end, so that WritePortData is false from OnRequestHangup on.
    queue_.Close();
    return end;
}

Step TWriteThread::Serve() {
    bool notificationDue = true;
    for (;;) {
        std::optional<DataBlock> request = queue_.Take();
        Step step = Step::Next;
        if (!request) {
            if (notificationDue) step = Notify(Notification{NOTIFY_SEND_EMPTY, 0, 0, {}});
            notificationDue = false;
            if (step == Step::Next) step = WaitForRequest();
        } else if (Stopped()) {
            // Taken just as we are told to stop: dropped (freed with `request`).
            return Step::End;
        } else {
            step = WriteBlock(*request);
            notificationDue = true;
        }
        if (step != Step::Next) return step;
    }
}

// Idle: sleep until a request, the stop event, or the device going away.
Step TWriteThread::WaitForRequest() {
    pollfd fds[2] = {{queue_.WakeFd(), POLLIN, 0}, {portHandle_.PollFd(), 0, 0}};
    if (const Step s = Wait(fds, std::nullopt); s != Step::Next) return s;
    if (const IoStatus port = IoStatusFromRevents(fds[1].revents); port != IoStatus::Ok) {
        return Failure(port);
    }
    queue_.ClearWake();
    return Step::Next;
}

// Writes until everything is out, waiting for room as the line drains. A
// write time-out would only cut a write short for the rest to follow, so
// the wait has no deadline.
Step TWriteThread::WriteBlock(const DataBlock& request) {
    const uint8_t* data = request.data();
    const size_t count = request.size();
    size_t written = 0;
    while (written < count) {
        const IoResult r = portHandle_.Write(std::span(data + written, count - written));
        if (r.status == IoStatus::Ok) {
            written += r.count;
            if (r.count != 0) continue;
        } else if (r.status != IoStatus::WouldBlock) {
            return Failure(r.status);
        }
        pollfd port{portHandle_.PollFd(), POLLOUT, 0};
        if (const Step s = Wait(std::span(&port, 1), std::nullopt); s != Step::Next) return s;
        if (const IoStatus s = IoStatusFromRevents(port.revents); s != IoStatus::Ok) {
            return Failure(s);
        }
    }
    return Step::Next;
}

}  // namespace quill::comm
