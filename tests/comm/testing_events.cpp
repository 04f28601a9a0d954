/*
 * Implements the event recording and pumping helpers. EventLog's handlers append to one vector in
 * the order the component calls them, and the queries walk that vector. PumpUntil installs a
 * NotifyBell and dispatches one notification at a time until the condition holds; Eventually only
 * polls.
 */
#include "tests/comm/testing_events.h"

#include <thread>

#include "tests/comm/testing_bell.h"

namespace quill::comm::testing {

EventLog::EventLog(TComm& comm) {
    // The handlers capture this, so the log must stay in place and outlive every call to them. The
    // terminator is read at buffer[length], the byte just past the block.
    comm.OnReceiveData = [this](TComm&, const uint8_t* buffer, uint16_t length) {
        events_.push_back({EventKind::Data, {buffer, buffer + length}, buffer[length], 0});
    };
    comm.OnRequestHangup = [this](TComm&) { events_.push_back({EventKind::Hangup, {}, 0, 0}); };
    comm.OnReceiveError = [this](TComm&, uint32_t mask) {
        events_.push_back({EventKind::LineError, {}, 0, mask});
    };
    comm.OnModemStateChange = [this](TComm&, uint32_t bits) {
        events_.push_back({EventKind::ModemChange, {}, 0, bits});
    };
    comm.OnSendDataEmpty = [this](TComm&) { events_.push_back({EventKind::SendEmpty, {}, 0, 0}); };
}

size_t EventLog::Count(EventKind kind) const {
    size_t n = 0;
    for (const auto& e : events_) n += e.kind == kind ? 1 : 0;
    return n;
}

std::vector<uint8_t> EventLog::Received() const {
    std::vector<uint8_t> all;
    for (const auto& e : events_) all.insert(all.end(), e.bytes.begin(), e.bytes.end());
    return all;
}

std::vector<std::pair<EventKind, uint32_t>> EventLog::LineEvents() const {
    std::vector<std::pair<EventKind, uint32_t>> out;
    for (const auto& e : events_) {
        if (e.kind == EventKind::LineError || e.kind == EventKind::ModemChange) {
            out.emplace_back(e.kind, e.value);
        }
    }
    return out;
}

std::string OpenFailure(TComm& comm) {
    try {
        // Only ECommsError is caught; any other exception reaches the test.
        comm.OpenPort();
    } catch (const ECommsError& e) {
        return e.what();
    }
    return "";
}

bool PumpUntil(TComm& comm, const std::function<bool()>& done, std::chrono::milliseconds limit) {
    // The bell is the waker only for this call; its destructor clears it before returning.
    NotifyBell bell(comm);
    return PumpUntil(bell, done, limit);
}

bool PumpUntil(NotifyBell& bell, const std::function<bool()>& done,
               std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Checking first returns at once when the condition already holds, with no wait for a
        // ring.
        if (done()) return true;
        if (!bell.WaitForPending(deadline)) return done();
        // One notification at a time, so done() is checked after each.
        bell.Comm().DispatchPending(1);
    }
}

void DrainAll(TComm& comm) {
    while (comm.DispatchPending() != 0) {
    }
}

bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

}  // namespace quill::comm::testing
