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

Step TWriteThread::WriteBlock(const DataBlock& request) {
    size_t offset = 0;
    while (offset < request.size()) {
        size_t written = 0;
        if (const Step s = WriteOnce(request.data() + offset, request.size() - offset, written);
            s != Step::Next) {
            return s;
        }
        // A write cut short by its time-out goes on with the rest.
        offset += written;
    }
    return Step::Next;
}

// One write call with the port's write time-out: complete, or cut short
// when the total time-out passes first.
Step TWriteThread::WriteOnce(const uint8_t* data, size_t count, size_t& written) {
    std::optional<Clock::time_point> deadline;
    if (const auto total = WriteTotal(portHandle_.Timeouts(), count))
        deadline = Clock::now() + *total;
    written = 0;
    while (written < count) {
        const IoResult r = portHandle_.Write(std::span(data + written, count - written));
        if (r.status == IoStatus::Ok) {
            written += r.count;
            if (r.count != 0) continue;
        } else if (r.status != IoStatus::WouldBlock) {
            return Failure(r.status);
        }
        pollfd port{portHandle_.PollFd(), POLLOUT, 0};
        if (const Step s = Wait(std::span(&port, 1), deadline); s != Step::Next) return s;
        if (port.revents == 0) return Step::Next;  // time-out: a partial write
        if (const IoStatus s = IoStatusFromRevents(port.revents); s != IoStatus::Ok) {
            return Failure(s);
        }
    }
    return Step::Next;
}

}  // namespace quill::comm
