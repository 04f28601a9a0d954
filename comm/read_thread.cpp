#include "read_thread.h"

#include <poll.h>

#include <new>
#include <span>

#include "line_events.h"
#include "os_error.h"
#include "poll_wait.h"

namespace quill::comm {
namespace {

// How often the error counters and modem lines are looked at, where the
// device has them.
constexpr Millis kStatusTick{100};

}  // namespace

TReadThread::TReadThread(PortDevice& portHandle, const StopEvent& stopEvent,
                         NotifyQueue& notifyWindow)
    : portHandle_(portHandle), stopEvent_(stopEvent), notifyWindow_(notifyWindow) {}

void TReadThread::Create() {
    thread_.Create([this] { Execute(); });
}

void TReadThread::Resume() { thread_.Resume(); }

void TReadThread::WaitFor() { thread_.Join(); }

void TReadThread::Execute() {
    if (StartLineWatch() && ArmEventWait() && ArmRead()) {
        for (;;) {
            pollfd fds[2] = {{stopEvent_.Fd(), POLLIN, 0}, {portHandle_.PollFd(), POLLIN, 0}};
            if (PollUntil(fds, Earliest(nextTick_, read_->Deadline())) < 0) {
                SendHangupRequest();
                break;
            }
            if (fds[0].revents != 0) break;
            // A line event goes before a read, as when both are ready at once.
            if (nextTick_ && Clock::now() >= *nextTick_ && !ArmEventWait()) break;
            const short port = fds[1].revents;
            if (port != 0 && !PullInput()) break;
            if (read_->Complete(Clock::now())) {
                if (!(CollectRead() && ArmRead())) break;
                continue;
            }
            // The driver has been drained above; what is left is the end.
            if (const IoStatus s = IoStatusFromRevents(port); s != IoStatus::Ok) {
                EndRead(s);
                break;
            }
        }
    }
    portHandle_.Purge(true, false);
}

// Takes the first snapshots. A device without counters or modem lines (a
// pty) is simply not watched, and then never wakes the thread. A watch
// that fails stops alone: if the device has really gone, the read sees the
// hang-up and ends the thread, after handing on what it holds.
bool TReadThread::StartLineWatch() {
    IoStatus s = portHandle_.ReadCounters(counters_);
    if (s == IoStatus::Invalid) return false;
    watchCounters_ = s == IoStatus::Ok;
    s = portHandle_.ReadModem(modem_);
    if (s == IoStatus::Invalid) return false;
    watchModem_ = s == IoStatus::Ok;
    return true;
}

bool TReadThread::ArmEventWait() {
    for (;;) {
        if (stopEvent_.IsSet()) return false;
        LineEvent event;
        if (!SampleLines(event)) return false;
        if (!watchCounters_ && !watchModem_) {
            nextTick_.reset();
            return true;
        }
        if (event.errors == 0 && event.modem == 0) {
            nextTick_ = Clock::now() + kStatusTick;
            return true;
        }
        if (!ProcessLineEvent(event)) return false;
    }
}

// Both are looked at on every tick. The counters catch an edge that comes
// and goes between two samples, but a driver may keep them without
// counting: an 8250 counts ring and carrier edges only while its
// modem-status interrupt is on, which CLOCAL keeps off. The lines show
// those changes. False only for an invalid handle.
bool TReadThread::SampleLines(LineEvent& event) {
    if (watchCounters_) {
        LineCounters now;
        const IoStatus s = portHandle_.ReadCounters(now);
        if (s == IoStatus::Invalid) return false;
        if (s == IoStatus::Ok) {
            event.errors = ErrorBitsFromCounters(counters_, now);
            event.modem = ModemBitsFromCounters(counters_, now);
            counters_ = now;
        } else {
            watchCounters_ = false;
        }
    }
    if (watchModem_) {
        ModemLines now;
        const IoStatus s = portHandle_.ReadModem(now);
        if (s == IoStatus::Invalid) return false;
        if (s == IoStatus::Ok) {
            event.modem |= ModemBitsFromLines(modem_, now);
            modem_ = now;
        } else {
            watchModem_ = false;
        }
    }
    return true;
}

// One event carrying an error and a line change gives two notifications,
// the error first.
bool TReadThread::ProcessLineEvent(const LineEvent& event) {
    if (event.errors != 0 && !Notify(Notification{NOTIFY_LINE_ERROR, 0, event.errors, {}})) {
        return false;
    }
    if (event.modem != 0 && !Notify(Notification{NOTIFY_MODEM_CHANGE, 0, event.modem, {}})) {
        return false;
    }
    return true;
}

bool TReadThread::ArmRead() {
    for (;;) {
        if (stopEvent_.IsSet()) return false;
        read_.emplace(PlanRead(portHandle_.Timeouts(), kReadBufferSize), kReadBufferSize,
                      Clock::now());
        if (!PullInput()) return false;
        if (!read_->Complete(Clock::now())) return true;  // the read is pending
        if (!CollectRead()) return false;
    }
}

// Takes what the driver has, up to a full buffer, without waiting.
bool TReadThread::PullInput() {
    while (read_->Filled() < kReadBufferSize) {
        const size_t room = kReadBufferSize - read_->Filled();
        const IoResult r = portHandle_.Read(std::span(raw_.data(), room));
        if (r.status == IoStatus::WouldBlock) return true;
        if (r.status != IoStatus::Ok) return EndRead(r.status);
        // End of input: the device has gone away.
        if (r.count == 0) return EndRead(IoStatus::Hangup);
        const size_t n = decoder_.Decode(std::span(raw_.data(), r.count),
                                         portHandle_.GetInputMode(),
                                         buffer_.data() + read_->Filled());
        read_->Received(n, Clock::now());
    }
    return true;
}

// The read ends on a failure: the bytes it already holds still go out
// first, then the thread ends (quietly only for an invalid handle).
bool TReadThread::EndRead(IoStatus status) {
    if (read_->Filled() > 0 && !ForwardBlock(read_->Filled())) return false;
    if (status != IoStatus::Invalid) SendHangupRequest();
    return false;
}

bool TReadThread::CollectRead() { return ForwardBlock(read_->Filled()); }

bool TReadThread::ForwardBlock(size_t count) {
    // A read that completes empty ends the thread quietly.
    if (count == 0) return false;
    DataBlock block;
    try {
        block = DataBlock::CopyOf(buffer_.data(), count);
    } catch (const std::bad_alloc&) {
        SendHangupRequest();
        return false;
    }
    return Notify(Notification{NOTIFY_RECEIVED_DATA, static_cast<uint32_t>(count), 0,
                               std::move(block)});
}

bool TReadThread::Notify(Notification entry) {
    // A window that is gone can't take anything more: ask for a hang-up.
    const PostResult result = notifyWindow_.Post(std::move(entry), &stopEvent_);
    if (result == PostResult::Gone) SendHangupRequest();
    return result == PostResult::Posted;
}

void TReadThread::SendHangupRequest() {
    // Whether this post gets through is not looked at.
    notifyWindow_.Post(Notification{NOTIFY_HANGUP_REQUEST, 0, 0, {}}, &stopEvent_);
}

}  // namespace quill::comm
