/*
 * Turns read time-outs into a ReadPlan and measures one read against that plan with ReadClock. The
 * constructor fixes the total deadline from the start time, and Received records bytes and the
 * moment of the last one. Complete and Deadline weigh the fill level against both deadlines.
 */
#include "timeouts.h"

#include <algorithm>
#include <cstdint>

namespace quill::comm {
namespace {

// Longest wait we represent; far enough to count as never, near enough that
// adding it to a clock reading cannot overflow.
constexpr Millis kLongest = std::chrono::hours(24 * 365 * 10);

std::optional<Millis> TotalOf(uint32_t multiplier, uint32_t constant, size_t count) {
    // Both zero means no total time-out. For example, multiplier 10, constant 500 and count 2048
    // give 20980 ms, capped at kLongest.
    if (multiplier == 0 && constant == 0) return std::nullopt;
    // 64-bit sum: multiplier x count overflows 32 bits for large values.
    const uint64_t ms = std::min<uint64_t>(uint64_t{multiplier} * count + constant,
                                           static_cast<uint64_t>(kLongest.count()));
    return Millis(static_cast<Millis::rep>(ms));
}

}  // namespace

ReadPlan PlanRead(const CommTimeouts& t, size_t capacity) {
    ReadPlan plan;
    if (t.ReadIntervalTimeout == MAXDWORD) {
        if (t.ReadTotalTimeoutMultiplier == 0 && t.ReadTotalTimeoutConstant == 0) {
            plan.returnAtOnce = true;
            return plan;
        }
        // Any other MAXDWORD interval falls through and is used as an ordinary interval of that
        // many milliseconds.
        if (t.ReadTotalTimeoutMultiplier == MAXDWORD && t.ReadTotalTimeoutConstant != 0 &&
            t.ReadTotalTimeoutConstant != MAXDWORD) {
            plan.returnOnFirstByte = true;
            plan.total = Millis(t.ReadTotalTimeoutConstant);
            return plan;
        }
    }
    if (t.ReadIntervalTimeout != 0) plan.interval = Millis(t.ReadIntervalTimeout);
    plan.total = TotalOf(t.ReadTotalTimeoutMultiplier, t.ReadTotalTimeoutConstant, capacity);
    return plan;
}

std::optional<Clock::time_point> Earliest(std::optional<Clock::time_point> a,
                                          std::optional<Clock::time_point> b) {
    if (!a) return b;
    if (!b) return a;
    return *a < *b ? a : b;
}

ReadClock::ReadClock(const ReadPlan& plan, size_t capacity, Clock::time_point start)
    : plan_(plan), capacity_(capacity) {
    if (plan_.total) totalDeadline_ = start + *plan_.total;
}

void ReadClock::Received(size_t count, Clock::time_point now) {
    if (count == 0) return;
    filled_ += count;
    lastByte_ = now;
}

bool ReadClock::Complete(Clock::time_point now) const {
    // A full buffer or a return-at-once plan ends the read whatever the time. With no deadline at
    // all, only bytes can end it.
    if (filled_ >= capacity_ || plan_.returnAtOnce) return true;
    if (plan_.returnOnFirstByte && filled_ > 0) return true;
    const auto deadline = Deadline();
    return deadline && now >= *deadline;
}

std::optional<Clock::time_point> ReadClock::Deadline() const {
    // The interval starts counting only from a byte. For example, interval 50 ms, last byte at t
    // and total at t+200 give t+50.
    if (!plan_.interval || !lastByte_) return totalDeadline_;
    return Earliest(totalDeadline_, *lastByte_ + *plan_.interval);
}

}  // namespace quill::comm
