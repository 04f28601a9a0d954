// What a pty can't show, on the fake device: line events, short and slow
// writes, failures of each operation, and a handler that throws.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "comm/comm.h"
#include "tests/comm/fake_device.h"
#include "tests/comm/testing_events.h"
#include "tests/comm/testing_fake_line.h"
#include "tests/comm/testing_pty_line.h"

namespace quill::comm {
namespace {

using namespace testing;

// A change shows when a counter moved or when the lines read otherwise than
// at the last sample: an 8250 counts ring and carrier edges only with its
// modem-status interrupt on, which CLOCAL keeps off.
TEST(FakeLineEvents, ErrorsAndModemChangesAreReportedErrorFirst) {
    using Events = std::vector<std::pair<EventKind, uint32_t>>;
    struct Case {
        const char* name;
        LineCounters counters;
        std::optional<ModemLines> lines;
        bool countersAtAll;  // false: a driver without counters
        Events expected;
    };
    const std::vector<Case> cases = {
        {"parity error and carrier",
         {.parity = 1, .dcd = 1},
         {},
         true,
         {{EventKind::LineError, CE_RXPARITY}, {EventKind::ModemChange, MODEM_EVENT_CARRIER}}},
        {"overrun and break",
         {0, 2, 0, 0, 1},
         {},
         true,
         {{EventKind::LineError, CE_OVERRUN | CE_BREAK}}},
        {"ring", {.rng = 1}, {}, true, {{EventKind::ModemChange, MODEM_EVENT_RING}}},
        {"ring with carrier",
         {.rng = 1, .dcd = 1},
         {},
         true,
         {{EventKind::ModemChange, MODEM_EVENT_RING | MODEM_EVENT_CARRIER}}},
        {"lines only: carrier",
         {},
         ModemLines{true, false},
         false,
         {{EventKind::ModemChange, MODEM_EVENT_CARRIER}}},
        {"lines only: ring",
         {},
         ModemLines{false, true},
         false,
         {{EventKind::ModemChange, MODEM_EVENT_RING}}},
        {"lines only: ring with carrier",
         {},
         ModemLines{true, true},
         false,
         {{EventKind::ModemChange, MODEM_EVENT_RING | MODEM_EVENT_CARRIER}}},
        {"counters that stay still: carrier",
         {},
         ModemLines{true, false},
         true,
         {{EventKind::ModemChange, MODEM_EVENT_CARRIER}}},
        {"counters that stay still: ring",
         {},
         ModemLines{false, true},
         true,
         {{EventKind::ModemChange, MODEM_EVENT_RING}}},
        {"counters that stay still: parity error, then carrier",
         {.parity = 1},
         ModemLines{true, false},
         true,
         {{EventKind::LineError, CE_RXPARITY}, {EventKind::ModemChange, MODEM_EVENT_CARRIER}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLine f;
        if (!c.countersAtAll) f.device->FailNext(FakeOp::ReadCounters, IoStatus::NotSupported);
        f.OpenAndWaitForReader();
        f.device->SetCounters(c.counters);
        if (c.lines) f.device->SetModem(*c.lines);
        ASSERT_TRUE(
            PumpUntil(f.comm, [&] { return f.log.LineEvents().size() == c.expected.size(); }));
        EXPECT_EQ(f.log.LineEvents(), c.expected);
        // A line error is no failure: reception goes on.
        ASSERT_TRUE(f.PeerSend({0x43}));
        ASSERT_TRUE(PumpUntil(f.comm, [&] { return f.log.Count(EventKind::Data) == 2; }));
    }
}

TEST(FakeLineTest, ShortWritesAreContinuedInOrder) {
    FakeLine f;
    struct Case {
        size_t chunk;
        std::vector<size_t> requests;
    };
    const std::vector<Case> cases = {{1, {1, 1, 1}}, {7, {1000, 1, 333}}, {4096, {65535}}};
    f.comm.OpenPort();
    // The idle sender's first send-empty, so that a later one can only
    // follow writes: a sender that starts late finds the requests waiting
    // and reports nothing before them.
    ASSERT_TRUE(PumpUntil(f.comm, [&] { return f.log.Count(EventKind::SendEmpty) == 1; }));
    size_t sent = 0;
    for (const auto& c : cases) {
        f.device->SetMaxWriteChunk(c.chunk);
        std::vector<uint8_t> expected;
        for (size_t size : c.requests) {
            const auto bytes = Pattern(size, sent);
            sent += size;
            ASSERT_TRUE(f.comm.WritePortData(bytes.data(), static_cast<uint16_t>(size)));
            expected.insert(expected.end(), bytes.begin(), bytes.end());
        }
        EXPECT_EQ(f.PeerReceive(expected.size()), expected) << "chunk " << c.chunk;
    }
    ASSERT_TRUE(PumpUntil(f.comm, [&] {
        return !f.log.Events().empty() && f.log.Events().back().kind == EventKind::SendEmpty &&
               f.log.Count(EventKind::SendEmpty) >= 2;
    }));
}

TEST(FakeLineTest, AWriteTimeOutOnASlowLineDropsNothing) {
    FakeLine f;
    // A small send buffer: the far end has to read before more fits.
    const int small = 4096;
    ASSERT_EQ(::setsockopt(f.device->PollFd(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
    f.comm.SetWriteTotalTimeoutConstant(1);
    f.comm.OpenPort();
    std::vector<uint8_t> expected;
    for (int i = 0; i < 4; ++i) {
        const auto bytes = Pattern(65535, expected.size());
        ASSERT_TRUE(f.comm.WritePortData(bytes.data(), 65535));
        expected.insert(expected.end(), bytes.begin(), bytes.end());
    }
    EXPECT_EQ(f.PeerReceive(expected.size()), expected);
}

TEST(FakeLineTest, BytesReadBeforeTheDeviceGoesAwayAreDelivered) {
    FakeLine f;
    f.OpenAndWaitForReader();
    const auto bytes = Pattern(10);
    ASSERT_TRUE(f.PeerSend(bytes));
    f.device->ClosePeer();
    // Each thread meets the removal and asks for a hang-up.
    ASSERT_TRUE(PumpUntil(f.comm, [&] { return f.log.Count(EventKind::Hangup) == 2; }));
    auto received = f.log.Received();
    EXPECT_EQ(std::vector<uint8_t>(received.begin() + 1, received.end()), bytes);
    const uint8_t byte = 1;
    EXPECT_FALSE(f.comm.WritePortData(&byte, 1));
    f.comm.ClosePort();
}

TEST(FakeLineFailures, EachFailureEndsItsThreadWithAHangupRequest) {
    struct Case {
        const char* name;
        FakeOp op;
        IoStatus status;
        bool hangup;  // false: the thread ends quietly
    };
    const std::vector<Case> cases = {
        {"read fails", FakeOp::Read, IoStatus::Failed, true},
        {"read finds the device gone", FakeOp::Read, IoStatus::Hangup, true},
        {"write fails", FakeOp::Write, IoStatus::Failed, true},
        {"write finds the device gone", FakeOp::Write, IoStatus::Hangup, true},
        {"write finds the handle invalid", FakeOp::Write, IoStatus::Invalid, false},
    };
    const uint8_t byte = 0x21;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLine f;
        f.device->FailNext(c.op, c.status);
        f.comm.OpenPort();
        const bool writer = c.op == FakeOp::Write;
        if (writer) {
            ASSERT_TRUE(f.comm.WritePortData(&byte, 1));
            // Once the sending thread has ended, requests are refused.
            ASSERT_TRUE(Eventually([&] { return !f.comm.WritePortData(&byte, 1); }));
            // The receiving thread goes on.
            ASSERT_TRUE(f.PeerSend({byte}));
            ASSERT_TRUE(PumpUntil(f.comm, [&] { return f.log.Count(EventKind::Data) == 1; }));
        } else {
            ASSERT_TRUE(PumpUntil(f.comm, [&] { return f.log.Count(EventKind::Hangup) == 1; }));
            // The sending thread goes on.
            ASSERT_TRUE(f.comm.WritePortData(&byte, 1));
            EXPECT_EQ(f.PeerReceive(1), std::vector<uint8_t>{byte});
        }
        f.comm.ClosePort();
        DrainAll(f.comm);
        EXPECT_EQ(f.log.Count(EventKind::Hangup), c.hangup ? 1u : 0u);
    }
}

TEST(FakeLineTest, AThrowingHandlerLeavesTheRestQueuedAndWakesAgain) {
    FakeLine f;
    f.OpenAndWaitForReader();
    std::atomic<int> wakes{0};
    f.comm.SetNotifyWaker([&wakes] { ++wakes; });
    f.comm.OnReceiveData = [](TComm&, const uint8_t*, uint16_t) {
        throw std::runtime_error("handler");
    };
    ASSERT_TRUE(f.PeerSend(Pattern(10)));
    f.device->ClosePeer();
    // Both threads end on the removal; then everything they post is queued.
    ASSERT_TRUE(Eventually([&] { return f.BothThreadsEnded(); }));
    const int wakesBefore = wakes;
    EXPECT_THROW(f.comm.DispatchPending(), std::runtime_error);
    EXPECT_EQ(wakes, wakesBefore + 1);
    EXPECT_EQ(f.comm.DispatchPending(), 0u);
    EXPECT_EQ(f.log.Count(EventKind::Hangup), 2u);
    f.comm.ClosePort();
}

TEST(FakeLineTest, DestroyingAnOpenComponentClosesItFirst) {
    FakeLine f;
    auto owned = std::make_unique<TComm>(std::make_unique<FakeOpener>(f.device));
    owned->OpenPort();
    ASSERT_TRUE(f.PeerSend(Pattern(100)));
    const auto bytes = Pattern(1000);
    ASSERT_TRUE(owned->WritePortData(bytes.data(), 1000));
    ASSERT_TRUE(f.device->IsHeld());
    owned.reset();
    EXPECT_FALSE(f.device->IsHeld());
    EXPECT_TRUE(f.BothThreadsEnded());
}

}  // namespace
}  // namespace quill::comm
