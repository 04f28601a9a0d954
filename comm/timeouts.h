// The classic serial time-out meanings, turned into deadlines on the
// monotonic clock. Pure: the threads feed it what they read and when.
//
// Read: the interval time-out is armed by the first byte and restarted by
// each later one; the total time-out is multiplier x buffer size + constant
// from the start of the read. A value of 0 leaves that time-out unused, so
// all zeros wait until the buffer is full. Two MAXDWORD combinations are
// special: interval MAXDWORD with both totals 0 returns at once with what is
// there; interval and multiplier MAXDWORD with 0 < constant < MAXDWORD
// returns as soon as a byte is there, else after the constant with nothing.
// Write: the two write time-outs are kept and applied, but a write cut
// short by them carries on with the rest, so the sending thread waits for
// room without a deadline and they change nothing it does.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>

#include "comm_types.h"

namespace quill::comm {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;

struct ReadPlan {
    bool returnAtOnce = false;       // complete after taking what is there now
    bool returnOnFirstByte = false;  // complete as soon as any byte is there
    std::optional<Millis> total;     // from the start of the read
    std::optional<Millis> interval;  // after each byte, armed by the first

    bool operator==(const ReadPlan&) const = default;
};

ReadPlan PlanRead(const CommTimeouts& timeouts, size_t capacity);

// Earlier of two optional deadlines.
std::optional<Clock::time_point> Earliest(std::optional<Clock::time_point> a,
                                          std::optional<Clock::time_point> b);

// One read in progress, measured against its plan.
class ReadClock {
public:
    ReadClock(const ReadPlan& plan, size_t capacity, Clock::time_point start);

    // `count` bytes have been added to the buffer at `now`.
    void Received(size_t count, Clock::time_point now);
    // Whether the read is done at `now`; check after every attempt to read.
    bool Complete(Clock::time_point now) const;
    // When the read completes if no further byte comes; none while only
    // bytes can complete it.
    std::optional<Clock::time_point> Deadline() const;
    size_t Filled() const { return filled_; }

private:
    ReadPlan plan_;
    size_t capacity_;
    size_t filled_ = 0;
    std::optional<Clock::time_point> totalDeadline_;
    std::optional<Clock::time_point> lastByte_;
};

}  // namespace quill::comm
