// Unplugging the USB adapter (QEMU's device_del) while data streams in and
// while it is being sent, then re-plugging it and opening it again.
#include <gtest/gtest.h>

#include <algorithm>

#include "comm/comm.h"
#include "tests/comm/testing_events.h"
#include "tests/comm/testing_pty_line.h"
#include "tests/realdrv/guest_link.h"
#include "tests/realdrv/guest_ports.h"
#include "tests/realdrv/leak_rounds.h"

namespace quill::realdrv {
namespace {

using namespace comm::testing;
using comm::TComm;

class UnplugTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(WaitForDevice(kFtdi.path)); }
    void TearDown() override {
        HostLink::Get().Do("stream ftdi off");
        HostLink::Get().Do("sink ftdi off");
        if (unplugged_) HostLink::Get().Do("plug");
    }

    void Unplug() {
        ASSERT_TRUE(HostLink::Get().Do("unplug"));
        unplugged_ = true;
    }
    void Replug() {
        ASSERT_TRUE(HostLink::Get().Do("plug"));
        unplugged_ = false;
        ASSERT_TRUE(WaitForDevice(kFtdi.path)) << "the adapter did not come back";
    }

    // Both threads end with a hang-up request, and nothing more is sent.
    static void ExpectHungUp(TComm& comm, EventLog& log) {
        EXPECT_TRUE(PumpUntil(
            comm, [&] { return log.Count(EventKind::Hangup) == 2; }, 20s))
            << log.Count(EventKind::Hangup) << " hang-up requests";
        const uint8_t byte = 1;
        EXPECT_FALSE(comm.WritePortData(&byte, 1));
        EXPECT_TRUE(comm.IsOpen());  // the owner decides
        comm.ClosePort();
        EXPECT_FALSE(comm.IsOpen());
    }

    // After a re-plug the port opens again and carries data both ways. The
    // host's socket may still hold a tail of the old stream: it is let
    // through first.
    static void ExpectWorksAgain() {
        TComm comm;
        EventLog log(comm);
        comm.SetCommName(kFtdi.path);
        ASSERT_EQ(OpenFailure(comm), "");
        ASSERT_TRUE(PumpUntilQuiet(comm, log, 500ms));
        ASSERT_TRUE(HostLink::Get().Do("clear ftdi"));
        EXPECT_TRUE(SendToHost(comm, kFtdi, 2000, 11, 1));
        EXPECT_TRUE(ReceiveFromHost(comm, log, kFtdi, 2000, 13));
    }

    // One unplug while the host streams in; returns the bytes received.
    // The host stops feeding QEMU just before (QEMU 7.2 crashes when its
    // chardev feeds the adapter during the removal): what QEMU, the driver
    // and the component hold is still on its way.
    size_t UnplugMidStream() {
        TComm comm;
        EventLog log(comm);
        comm.SetCommName(kFtdi.path);
        EXPECT_EQ(OpenFailure(comm), "");
        EXPECT_TRUE(HostLink::Get().Do("stream ftdi on"));
        EXPECT_TRUE(PumpUntil(
            comm, [&] { return log.Received().size() >= 20000; }, 60s));
        // What came before the unplug came whole and in order. At the
        // hang-up the line discipline discards what it holds, and a read
        // under way then returns bytes from beyond that gap.
        const auto before = log.Received();
        Unplug();
        ExpectHungUp(comm, log);
        DrainAll(comm);
        HostLink::Get().Do("stream ftdi off");
        EXPECT_EQ(before, Pattern(before.size()));
        return log.Received().size();
    }

    bool unplugged_ = false;
};

TEST_F(UnplugTest, MidStreamBothThreadsEndThenItOpensAgain) {
    UnplugMidStream();
    Replug();
    ExpectWorksAgain();
}

TEST_F(UnplugTest, MidSendBothThreadsEndAndCloseReturnsThenItOpensAgain) {
    TComm comm;
    EventLog log(comm);
    comm.SetCommName(kFtdi.path);
    ASSERT_EQ(OpenFailure(comm), "");
    ASSERT_TRUE(HostLink::Get().Do("sink ftdi on"));
    // 400 kB queued, far more than reaches the host before the unplug.
    const auto block = Pattern(4000);
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(comm.WritePortData(block.data(), 4000));
    ASSERT_GE(HostLink::Get().Number("waitcount ftdi 20000 30000"), 20000);
    Unplug();
    ExpectHungUp(comm, log);
    DrainAll(comm);
    // What was queued never went: no send-empty once the device is gone
    // (there may be some before, whenever the queue ran dry between requests).
    const auto& events = log.Events();
    const auto gone = std::find_if(events.begin(), events.end(),
                                   [](const auto& e) { return e.kind == EventKind::Hangup; });
    EXPECT_TRUE(std::none_of(gone, events.end(),
                             [](const auto& e) { return e.kind == EventKind::SendEmpty; }));
    ASSERT_TRUE(HostLink::Get().Do("sink ftdi off"));
    Replug();
    ExpectWorksAgain();
}

TEST_F(UnplugTest, RepeatedUnplugsLeaveDescriptorsThreadsAndMemoryAsTheyWere) {
    ExpectRoundsLeakNothing([this] {
        UnplugMidStream();
        Replug();
        return !HasFatalFailure();
    });
}

}  // namespace
}  // namespace quill::realdrv
