// The watch of error counters and modem lines, on the fake device: a
// failed sample stops only that watch, and no edge between two samples is
// lost.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "comm/comm.h"
#include "tests/comm/fake_device.h"
#include "tests/comm/testing_events.h"
#include "tests/comm/testing_fake_line.h"
#include "tests/comm/testing_pty_line.h"

namespace quill::comm {
namespace {

using namespace testing;
using Events = std::vector<std::pair<EventKind, uint32_t>>;

// A USB adapter answers one modem-line or counter request with EIO now and
// then; reception and the other watch must go on.
TEST(LineWatch, AFailedSampleStopsOnlyItsWatch) {
    struct Case {
        const char* name;
        FakeOp op;
        IoStatus status;
        bool countersAtAll;  // false: a driver without counters, lines only
        bool atStart;        // the first sample fails, else a later one
    };
    const std::vector<Case> cases = {
        {"counters fail at start", FakeOp::ReadCounters, IoStatus::Hangup, true, true},
        {"counters fail later", FakeOp::ReadCounters, IoStatus::Hangup, true, false},
        {"counters fail otherwise", FakeOp::ReadCounters, IoStatus::Failed, true, false},
        {"lines fail at start", FakeOp::ReadModem, IoStatus::Hangup, true, true},
        {"lines fail later, no counters", FakeOp::ReadModem, IoStatus::Hangup, false, false},
        {"lines fail otherwise, no counters", FakeOp::ReadModem, IoStatus::Failed, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLine f;
        if (!c.countersAtAll) f.device->FailNext(FakeOp::ReadCounters, IoStatus::NotSupported);
        if (c.atStart) f.device->FailNext(c.op, c.status);
        f.OpenAndWaitForReader();
        if (!c.atStart) {
            f.device->FailNext(c.op, c.status);
            ASSERT_TRUE(Eventually([&] { return !f.device->Failing(c.op); }));
            // The lines are still sampled without the counters.
            const int lines = f.device->Calls(FakeOp::ReadModem);
            if (c.op == FakeOp::ReadCounters) {
                ASSERT_TRUE(Eventually([&] { return f.device->Calls(FakeOp::ReadModem) > lines; }));
            }
        }
        // The watch that is left still reports.
        Events expected;
        if (c.op == FakeOp::ReadCounters) {
            f.device->SetModem({.carrier = true});
            expected = {{EventKind::ModemChange, MODEM_EVENT_CARRIER}};
        } else if (c.countersAtAll) {
            f.device->SetCounters({.parity = 1});
            expected = {{EventKind::LineError, CE_RXPARITY}};
        }
        if (!expected.empty()) {
            ASSERT_TRUE(PumpUntil(f.comm, [&] { return f.log.LineEvents().size() == 1; }));
            EXPECT_EQ(f.log.LineEvents(), expected);
        }
        ASSERT_TRUE(f.PeerSend({0x43}));
        ASSERT_TRUE(PumpUntil(f.comm, [&] { return f.log.Count(EventKind::Data) == 2; }));
        f.comm.ClosePort();
        DrainAll(f.comm);
        EXPECT_EQ(f.log.Count(EventKind::Hangup), 0u);
    }
}

TEST(LineWatch, ASampleFailingBecauseTheDeviceIsGoneEndsWithAHangup) {
    for (const FakeOp op : {FakeOp::ReadCounters, FakeOp::ReadModem}) {
        FakeLine f;
        if (op == FakeOp::ReadModem)
            f.device->FailNext(FakeOp::ReadCounters, IoStatus::NotSupported);
        f.OpenAndWaitForReader();
        ASSERT_TRUE(f.PeerSend({0x44}));
        f.device->FailNext(op, IoStatus::Hangup);
        f.device->ClosePeer();
        // Each thread meets the removal and asks for a hang-up.
        ASSERT_TRUE(PumpUntil(f.comm, [&] { return f.log.Count(EventKind::Hangup) == 2; }));
        EXPECT_EQ(f.log.Received(), (std::vector<uint8_t>{0x42, 0x44}));
        f.comm.ClosePort();
    }
}

// Each of these edges comes and goes between two samples: the lines read
// the same both times, only the kernel's counters moved.
TEST(LineWatch, AnEdgeBetweenTwoSamplesIsReported) {
    struct Case {
        const char* name;
        LineCounters counters;
        uint32_t expected;
    };
    const std::vector<Case> cases = {
        {"carrier dropped and came back", {.dcd = 2}, MODEM_EVENT_CARRIER},
        {"one ring", {.rng = 1}, MODEM_EVENT_RING},
        {"ring and carrier", {.rng = 2, .dcd = 1}, MODEM_EVENT_RING | MODEM_EVENT_CARRIER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLine f;
        f.OpenAndWaitForReader();
        f.device->SetCounters(c.counters);
        ASSERT_TRUE(PumpUntil(f.comm, [&] { return f.log.LineEvents().size() == 1; }));
        EXPECT_EQ(f.log.LineEvents(), (Events{{EventKind::ModemChange, c.expected}}));
    }
}

// A ring or a carrier change that lands between the two requests of one
// sample shows in one of them now and in the other at the next sample: it
// is still one event.
TEST(LineWatch, AChangeWithinASampleIsReportedOnce) {
    struct Case {
        const char* name;
        FakeOp after;
        LineCounters counters;
        ModemLines lines;
        uint32_t expected;
    };
    const std::vector<Case> cases = {
        {"ring after the counters",
         FakeOp::ReadCounters,
         {.rng = 1},
         {.ring = true},
         MODEM_EVENT_RING},
        {"ring after the lines", FakeOp::ReadModem, {.rng = 1}, {.ring = true}, MODEM_EVENT_RING},
        {"carrier after the counters",
         FakeOp::ReadCounters,
         {.dcd = 1},
         {.carrier = true},
         MODEM_EVENT_CARRIER},
        {"carrier after the lines",
         FakeOp::ReadModem,
         {.dcd = 1},
         {.carrier = true},
         MODEM_EVENT_CARRIER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLine f;
        f.OpenAndWaitForReader();
        f.device->ChangeAfterNext(c.after, c.counters, c.lines);
        ASSERT_TRUE(PumpUntil(f.comm, [&] { return f.log.LineEvents().size() == 1; }));
        // Two more whole samples, and still one event.
        const int samples = f.device->Calls(FakeOp::ReadModem);
        ASSERT_TRUE(Eventually([&] { return f.device->Calls(FakeOp::ReadModem) > samples + 2; }));
        DrainAll(f.comm);
        EXPECT_EQ(f.log.LineEvents(), (Events{{EventKind::ModemChange, c.expected}}));
    }
}

}  // namespace
}  // namespace quill::comm
