#include "read_thread.h"

#include <new>
#include <span>

#include "line_events.h"
#include "os_error.h"

namespace quill::comm {
namespace {

// How often the error counters and modem lines are looked at, where the
// device has them.
constexpr Millis kStatusTick{100};

}  // namespace

TReadThread::TReadThread(const ThreadLinks& links) : ThreadBody(links, Direction::Input) {}

Step TReadThread::Execute() {
    Step step = StartLineWatch();
    if (step == Step::Next) step = ArmEventWait();
    if (step == Step::Next) step = ArmRead();
    while (step == Step::Next) step = WaitOnce();
    return step;
}

// One wait for input, the stop event, the read's deadline or the next look
// at the lines.
Step TReadThread::WaitOnce() {
    pollfd port{portHandle_.PollFd(), POLLIN, 0};
    if (const Step s = Wait(std::span(&port, 1), Earliest(nextTick_, read_->Deadline()));
        s != Step::Next) {
        return s;
    }
    // A line event goes before a read, as when both are ready at once.
    if (nextTick_ && Clock::now() >= *nextTick_) {
        if (const Step s = ArmEventWait(); s != Step::Next) return s;
    }
    if (port.revents != 0) {
        if (const Step s = PullInput(); s != Step::Next) return s;
    }
    if (read_->Complete(Clock::now())) {
        const Step s = CollectRead();
        return s == Step::Next ? ArmRead() : s;
    }
    // The driver has been drained above; what is left is the end.
    if (const IoStatus s = IoStatusFromRevents(port.revents); s != IoStatus::Ok) return EndRead(s);
    return Step::Next;
}

// Takes the first snapshots. A device without counters or modem lines (a
// pty) is simply not watched, and then never wakes the thread. A watch
// that fails stops alone: if the device has really gone, the read sees the
// hang-up and ends the thread, after handing on what it holds.
Step TReadThread::StartLineWatch() {
    IoStatus s = portHandle_.ReadCounters(counters_);
    if (s == IoStatus::Invalid) return Step::End;
    watchCounters_ = s == IoStatus::Ok;
    s = portHandle_.ReadModem(modem_);
    if (s == IoStatus::Invalid) return Step::End;
    watchModem_ = s == IoStatus::Ok;
    return Step::Next;
}

Step TReadThread::ArmEventWait() {
    for (;;) {
        if (Stopped()) return Step::End;
        LineEvent event;
        if (const Step s = SampleLines(event); s != Step::Next) return s;
        if (!watchCounters_ && !watchModem_) {
            nextTick_.reset();
            return Step::Next;
        }
        if (event.errors == 0 && event.modem == 0) {
            nextTick_ = Clock::now() + kStatusTick;
            return Step::Next;
        }
        if (const Step s = ProcessLineEvent(event); s != Step::Next) return s;
    }
}

// Both are looked at on every tick. The counters catch an edge that comes
// and goes between two samples, but a driver may keep them without
// counting: an 8250 counts ring and carrier edges only while its
// modem-status interrupt is on, which CLOCAL keeps off. The lines show
// those changes. A change that lands between the two requests would show
// in the lines now and in the counters at the next tick, one ring as two
// events; so the counters are read again after the lines, until they held
// still across them. Ends (quietly) only for an invalid handle.
Step TReadThread::SampleLines(LineEvent& event) {
    std::optional<LineCounters> counters;
    if (const Step s = SampleCounters(counters); s != Step::Next) return s;
    ModemLines lines = modem_;
    for (int tries = 1;; ++tries) {
        if (watchModem_) {
            const IoStatus s = portHandle_.ReadModem(lines);
            if (s == IoStatus::Invalid) return Step::End;
            watchModem_ = s == IoStatus::Ok;
        }
        if (!counters || !watchModem_ || tries == kSampleTries) break;
        std::optional<LineCounters> again;
        if (const Step s = SampleCounters(again); s != Step::Next) return s;
        if (!again || *again == *counters) break;
        counters = again;
    }
    if (counters) {
        event.errors = ErrorBitsFromCounters(counters_, *counters);
        event.modem = ModemBitsFromCounters(counters_, *counters);
        counters_ = *counters;
    }
    if (watchModem_) {
        event.modem |= ModemBitsFromLines(modem_, lines);
        modem_ = lines;
    }
    return Step::Next;
}

// The counters now, or none when they are not watched (any more).
Step TReadThread::SampleCounters(std::optional<LineCounters>& counters) {
    if (!watchCounters_) return Step::Next;
    LineCounters now;
    const IoStatus s = portHandle_.ReadCounters(now);
    if (s == IoStatus::Invalid) return Step::End;
    watchCounters_ = s == IoStatus::Ok;
    if (watchCounters_) counters = now;
    return Step::Next;
}

// One event carrying an error and a line change gives two notifications,
// the error first.
Step TReadThread::ProcessLineEvent(const LineEvent& event) {
    if (event.errors != 0) {
        if (const Step s = Notify(Notification{NOTIFY_LINE_ERROR, 0, event.errors, {}});
            s != Step::Next) {
            return s;
        }
    }
    if (event.modem != 0) return Notify(Notification{NOTIFY_MODEM_CHANGE, 0, event.modem, {}});
    return Step::Next;
}

Step TReadThread::ArmRead() {
    for (;;) {
        if (Stopped()) return Step::End;
        read_.emplace(PlanRead(portHandle_.Timeouts(), kReadBufferSize), kReadBufferSize,
                      Clock::now());
        if (const Step s = PullInput(); s != Step::Next) return s;
        if (!read_->Complete(Clock::now())) return Step::Next;  // the read is pending
        if (const Step s = CollectRead(); s != Step::Next) return s;
    }
}

// Takes what the driver has, up to a full buffer, without waiting.
Step TReadThread::PullInput() {
    while (read_->Filled() < kReadBufferSize) {
        const size_t room = kReadBufferSize - read_->Filled();
        const IoResult r = portHandle_.Read(std::span(raw_.data(), room));
        if (r.status == IoStatus::WouldBlock) return Step::Next;
        if (r.status != IoStatus::Ok) return EndRead(r.status);
        // End of input: the device has gone away.
        if (r.count == 0) return EndRead(IoStatus::Hangup);
        const size_t n =
            decoder_.Decode(std::span(raw_.data(), r.count), portHandle_.GetInputMode(),
                            buffer_.data() + read_->Filled());
        read_->Received(n, Clock::now());
    }
    return Step::Next;
}

// The read ends on a failure: the bytes it already holds still go out
// first, then the thread ends (quietly only for an invalid handle).
Step TReadThread::EndRead(IoStatus status) {
    if (read_->Filled() > 0) {
        if (const Step s = ForwardBlock(read_->Filled()); s != Step::Next) return s;
    }
    return Failure(status);
}

Step TReadThread::CollectRead() { return ForwardBlock(read_->Filled()); }

Step TReadThread::ForwardBlock(size_t count) {
    // A read that completes empty ends the thread quietly.
    if (count == 0) return Step::End;
    DataBlock block;
    try {
        block = DataBlock::CopyOf(buffer_.data(), count);
    } catch (const std::bad_alloc&) {
        return Step::Hangup;
    }
    return Notify(
        Notification{NOTIFY_RECEIVED_DATA, static_cast<uint32_t>(count), 0, std::move(block)});
}

}  // namespace quill::comm
