// Long runs, bounded in count: open/close cycles under a flood, removals of
// the device mid-stream, and closes while XOFF holds a write. Each must end
// with no descriptor or thread left behind, and what arrives in order.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "comm/comm.h"
#include "tests/comm/testing_events.h"
#include "tests/comm/testing_faults.h"
#include "tests/comm/testing_flood.h"
#include "tests/comm/testing_process.h"
#include "tests/comm/testing_pty_line.h"

namespace quill::comm {
namespace {

using namespace testing;

constexpr int kCycles = 1000;
constexpr int kRemovals = 100;
constexpr int kXoffCloses = 100;

// Receives into counters only, checking that each block of a run goes on
// where the one before it ended, for as long as `checking`.
struct OrderCheck {
    explicit OrderCheck(TComm& comm) {
        comm.OnReceiveData = [this](TComm&, const uint8_t* data, uint16_t count) {
            for (uint16_t i = 0; i < count && checking; ++i) {
                if (last && data[i] != (*last + 1) % 251) ordered = false;
                last = data[i];
            }
            ++blocks;
        };
        comm.OnRequestHangup = [this](TComm&) { ++hangups; };
    }
    void NextRun() {
        checking = true;
        last.reset();
        blocks = 0;
        hangups = 0;
    }

    bool checking = true;
    std::optional<uint8_t> last;
    bool ordered = true;
    int blocks = 0;
    int hangups = 0;
};

TEST(SoakTest, OpenCloseCyclesUnderAFloodKeepOrderAndLeakNothing) {
    PtyLine pty;
    TComm comm;
    comm.SetCommName(pty.SlavePath());
    OrderCheck check(comm);
    Flood flood(pty);
    ProcessCounts before;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        SCOPED_TRACE(cycle);
        check.NextRun();
        comm.OpenPort();
        ASSERT_TRUE(PumpUntil(comm, [&] { return check.blocks >= 1; }));
        comm.ClosePort();
        DrainAll(comm);
        ASSERT_TRUE(check.ordered);
        ASSERT_EQ(check.hangups, 0);
        // After the first cycle: what the runtime opens once for good is no leak.
        if (cycle == 0) before = CountsNow();
    }
    EXPECT_TRUE(Eventually([&] { return NoneLeakedSince(before); }))
        << "before: " << before << "; after: " << CountsNow();
}

TEST(SoakTest, RemovalsMidStreamEndInHangupsAndLeakNothing) {
    TComm comm;
    OrderCheck check(comm);
    const auto removeOnce = [&] {
        PtyLine pty;
        comm.SetCommName(pty.SlavePath());
        check.NextRun();
        comm.OpenPort();
        {
            Flood flood(pty);
            ASSERT_TRUE(PumpUntil(comm, [&] { return check.blocks >= 3; }));
            // At a hang-up the tty discards what it still buffers, and a
            // read under way can then return bytes from beyond the gap:
            // order is checked up to the removal.
            check.checking = false;
            flood.HangUp();
            // Each thread meets the removal.
            ASSERT_TRUE(PumpUntil(comm, [&] { return check.hangups == 2; }));
        }
        comm.ClosePort();
        DrainAll(comm);
        ASSERT_TRUE(check.ordered);
    };
    removeOnce();  // what the runtime opens once for good is no leak
    const ProcessCounts before = CountsNow();
    for (int round = 0; round < kRemovals; ++round) {
        SCOPED_TRACE(round);
        removeOnce();
        if (HasFatalFailure()) return;
    }
    EXPECT_TRUE(Eventually([&] { return NoneLeakedSince(before); }))
        << "before: " << before << "; after: " << CountsNow();
}

TEST(SoakTest, ClosingWithAWriteHeldByXoffAlwaysReturns) {
    constexpr uint8_t kXoff = 0x13;
    PtyLine pty;
    TComm comm;
    comm.SetCommName(pty.SlavePath());
    comm.SetOutx_XonXoffFlow(true);
    comm.SetReadIntervalTimeout(1);  // the 'M' comes as a block at once
    EventLog log(comm);
    const auto out = Pattern(65535);
    ProcessCounts before;
    for (int round = 0; round < kXoffCloses; ++round) {
        SCOPED_TRACE(round);
        comm.OpenPort();
        // Input after the XOFF arrives only once the XOFF has been taken.
        const size_t seen = log.Received().size();
        ASSERT_TRUE(pty.Send({kXoff, 'M'}));
        ASSERT_TRUE(PumpUntil(comm, [&] { return log.Received().size() > seen; }));
        {
            ScopedFault watch({sys::Call::Poll, Where::WriteWait}, pty.SlavePath());
            ASSERT_TRUE(comm.WritePortData(out.data(), 65535));
            ASSERT_TRUE(comm.WritePortData(out.data(), 65535));
            ASSERT_TRUE(Eventually([&] { return watch.Matched() >= 1; }));  // the write is held
            comm.ClosePort();  // one that never returns fails on the test's time-out
        }
        DrainAll(comm);
        if (round == 0) before = CountsNow();
    }
    EXPECT_EQ(log.Count(EventKind::Hangup), 0u);
    EXPECT_TRUE(Eventually([&] { return NoneLeakedSince(before); }))
        << "before: " << before << "; after: " << CountsNow();
}

}  // namespace
}  // namespace quill::comm
