// Test helpers: record every event of a TComm, and pump its notifications
// until a condition holds or a deadline passes (never a bare sleep).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "comm/comm.h"

namespace quill::comm::testing {

class NotifyBell;

using namespace std::chrono_literals;

enum class EventKind { Data, Hangup, LineError, ModemChange, SendEmpty };

struct RecordedEvent {
    EventKind kind;
    std::vector<uint8_t> bytes;  // Data: the block
    uint8_t terminator = 0xAA;   // Data: the byte after the block
    uint32_t value = 0;          // LineError, ModemChange: the word passed
};

// Assigns all five handlers of `comm` and keeps what they are given.
class EventLog {
public:
    explicit EventLog(TComm& comm);

    const std::vector<RecordedEvent>& Events() const { return events_; }
    size_t Count(EventKind kind) const;
    // Every received byte, in order.
    std::vector<uint8_t> Received() const;
    // Line errors and modem changes, as (kind, value), in order.
    std::vector<std::pair<EventKind, uint32_t>> LineEvents() const;

private:
    std::vector<RecordedEvent> events_;
};

// Opens `comm`: the message of the ECommsError it throws, "" when it opens.
std::string OpenFailure(TComm& comm);

// Dispatches notifications until done() or the deadline; true if done().
// It is the component's waker while it runs (a NotifyBell), and clears it.
bool PumpUntil(TComm& comm, const std::function<bool()>& done,
               std::chrono::milliseconds limit = 10s);
// The same with a bell that the test has installed.
bool PumpUntil(NotifyBell& bell, const std::function<bool()>& done,
               std::chrono::milliseconds limit = 10s);

// Dispatches until nothing is queued (for use after ClosePort, when every
// notification has already been posted).
void DrainAll(TComm& comm);

// Polls a condition that no notification signals, until it holds or the
// deadline passes.
bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s);

}  // namespace quill::comm::testing
