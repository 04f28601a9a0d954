/*
 * Checks how read timeouts turn into the moment a read ends, with simulated milliseconds instead
 * of real waits. Simulate moves time from event to event. At each step it feeds the arrivals due
 * now and asks the ReadClock whether the read is complete, then jumps to the earlier of the
 * clock's deadline and the next arrival. When neither exists the read would wait forever, reported
 * as no end time. The table pairs timeouts and arrivals with the expected end and byte count, and
 * a separate test checks that a huge total does not wrap.
 */
#include "comm/timeouts.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace quill::comm {
namespace {

using std::chrono::milliseconds;

struct Arrival {
    int64_t atMs;
    size_t count;
};

struct Outcome {
    std::optional<int64_t> doneAtMs;  // none: only more bytes could end the read
    size_t filled;
    bool operator==(const Outcome&) const = default;
};

// Runs one read as the receiving thread does: take what is there, check
// for completion, then wait for the next byte or the deadline.
Outcome Simulate(const CommTimeouts& timeouts, const std::vector<Arrival>& arrivals) {
    // A fixed time base, so the results never depend on the real clock.
    const Clock::time_point t0 = Clock::time_point{} + std::chrono::hours(1);
    ReadClock clock(PlanRead(timeouts, kReadBufferSize), kReadBufferSize, t0);
    int64_t now = 0;
    size_t next = 0;
    for (;;) {
        // Every arrival due at this millisecond goes in before completion is checked.
        while (next < arrivals.size() && arrivals[next].atMs == now) {
            clock.Received(arrivals[next++].count, t0 + milliseconds(now));
        }
        if (clock.Complete(t0 + milliseconds(now))) return {now, clock.Filled()};
        std::optional<int64_t> wake;
        // The clock's deadline is turned back into milliseconds after t0.
        if (const auto due = clock.Deadline()) wake = (*due - t0) / milliseconds(1);
        // Only a strictly earlier arrival replaces the deadline; at a tie the step wakes at the
        // deadline and still feeds that arrival before checking completion.
        if (next < arrivals.size() && (!wake || arrivals[next].atMs < *wake)) {
            wake = arrivals[next].atMs;
        }
        // Nothing more arrives and no deadline is set, so the read would never end.
        if (!wake) return {std::nullopt, clock.Filled()};
        now = *wake;
    }
}

struct ReadCase {
    const char* name;
    CommTimeouts timeouts;
    std::vector<Arrival> arrivals;
    Outcome expected;
};

// Only the three read fields are set; the two after them are zero.
CommTimeouts Read(uint32_t interval, uint32_t multiplier, uint32_t constant) {
    return CommTimeouts{interval, multiplier, constant, 0, 0};
}

TEST(TimeoutsTest, ReadTimeoutsToDeadlines) {
    // Traces: bytes at 0, 60 and 130 with the default 100 ms interval end at 230 with 11; a gap to
    // 150 ends the read at 100 with 5; multiplier 1 and constant 100 give 1 × 2048 + 100 = 2148.
    const std::vector<ReadCase> cases = {
        {"defaults: a burst ends 100 ms after its last byte", CommTimeouts{}, {{0, 10}}, {100, 10}},
        {"defaults: each byte restarts the interval",
         CommTimeouts{},
         {{0, 5}, {60, 5}, {130, 1}},
         {230, 11}},
        {"defaults: a pause longer than the interval splits",
         CommTimeouts{},
         {{0, 5}, {150, 5}},
         {100, 5}},
        {"defaults: the first byte is awaited without limit",
         CommTimeouts{},
         {},
         {std::nullopt, 0}},
        {"a full buffer completes at once", CommTimeouts{}, {{0, 2048}}, {0, 2048}},
        {"all zeros wait for a full buffer", Read(0, 0, 0), {{0, 2000}, {5000, 48}}, {5000, 2048}},
        {"all zeros: a part buffer never completes", Read(0, 0, 0), {{0, 10}}, {std::nullopt, 10}},
        {"total is multiplier x 2048 + constant", Read(0, 1, 100), {}, {2148, 0}},
        {"total can end a read with nothing", Read(100, 0, 300), {}, {300, 0}},
        {"the earlier of total and interval wins", Read(100, 0, 50), {{0, 1}}, {50, 1}},
        {"MAXDWORD, 0, 0 returns at once with nothing", Read(MAXDWORD, 0, 0), {}, {0, 0}},
        {"MAXDWORD, 0, 0 returns at once with what is there",
         Read(MAXDWORD, 0, 0),
         {{0, 7}},
         {0, 7}},
        {"first byte ends the read", Read(MAXDWORD, MAXDWORD, 200), {{30, 1}, {40, 1}}, {30, 1}},
        {"no first byte: the constant ends it empty", Read(MAXDWORD, MAXDWORD, 200), {}, {200, 0}},
        {"constant MAXDWORD is no special case",
         Read(MAXDWORD, MAXDWORD, MAXDWORD),
         {{0, 1}},
         {int64_t{MAXDWORD}, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Simulate(c.timeouts, c.arrivals), c.expected) << c.name;
    }
}

TEST(TimeoutsTest, LargeProductsDoNotWrapToShortWaits) {
    // MAXDWORD × 2048 + 1 needs more than 32 bits; the check above MAXDWORD ms would fail if the
    // product were truncated.
    const ReadPlan read = PlanRead(Read(0, MAXDWORD, 1), kReadBufferSize);
    ASSERT_TRUE(read.total);
    EXPECT_GT(*read.total, milliseconds(int64_t{MAXDWORD}));
}

}  // namespace
}  // namespace quill::comm
