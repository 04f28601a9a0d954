// The emulated modem unplugged (UDC unbind) while data streams in and while
// the component sends, then plugged in again.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/comm/testing_pty_line.h"
#include "tests/realdrv/acm_fixture.h"

namespace quill::realdrv {
namespace {

using comm::testing::EventKind;
using comm::testing::OpenFailure;
using comm::testing::Pattern;
using comm::testing::PumpUntil;

class AcmUnplugTest : public AcmTest {
protected:
    // Both threads end with a hang-up request, nothing more can be queued,
    // and the close returns.
    void ExpectHungUp() {
        EXPECT_TRUE(PumpUntil(
            comm, [&] { return log.Count(EventKind::Hangup) == 2; }, 20s))
            << log.Count(EventKind::Hangup) << " hang-up requests";
        const uint8_t byte = 1;
        EXPECT_FALSE(comm.WritePortData(&byte, 1));
        comm.ClosePort();
        comm::testing::DrainAll(comm);
    }

    // Plugged in again, the modem's tty opens and carries data both ways.
    void ExpectItOpensAgain() {
        ASSERT_TRUE(Device().Plug());
        ASSERT_TRUE(WaitForDevice(kAcm.path)) << "the modem did not come back";
        comm::TComm again;
        comm::testing::EventLog againLog(again);
        again.SetCommName(kAcm.path);
        ASSERT_EQ(OpenFailure(again), "");
        Device().ClearReceived();
        const auto out = Pattern(2000, 11);
        ASSERT_TRUE(again.WritePortData(out.data(), 2000));
        EXPECT_TRUE(comm::testing::Eventually([&] { return Device().Received() == out; }));
        const auto in = Pattern(2000, 13);
        Device().Send(in);
        EXPECT_TRUE(PumpUntil(again, [&] { return againLog.Received() == in; }));
    }
};

TEST_F(AcmUnplugTest, MidStreamBothThreadsEndThenItOpensAgain) {
    ASSERT_EQ(OpenFailure(comm), "");
    // Far more than arrives before the unplug.
    Device().Send(Pattern(1 << 20));
    ASSERT_TRUE(PumpUntil(
        comm, [&] { return log.Received().size() >= 20000; }, 60s));
    ASSERT_TRUE(Device().Unplug());
    ExpectHungUp();
    // What came before the unplug came whole and in order.
    const auto received = log.Received();
    EXPECT_EQ(received, Pattern(received.size()));
    ExpectItOpensAgain();
}

TEST_F(AcmUnplugTest, MidSendBothThreadsEndWithNothingMoreSentThenItOpensAgain) {
    ASSERT_EQ(OpenFailure(comm), "");
    // 400 kB queued, far more than the device takes before the unplug.
    const auto block = Pattern(4000);
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(comm.WritePortData(block.data(), 4000));
    ASSERT_TRUE(
        comm::testing::Eventually([&] { return Device().Received().size() >= 20000; }, 60s));
    ASSERT_TRUE(Device().Unplug());
    ExpectHungUp();
    const auto& events = log.Events();
    const auto gone = std::find_if(events.begin(), events.end(),
                                   [](const auto& e) { return e.kind == EventKind::Hangup; });
    EXPECT_TRUE(std::none_of(gone, events.end(),
                             [](const auto& e) { return e.kind == EventKind::SendEmpty; }));
    ExpectItOpensAgain();
}

}  // namespace
}  // namespace quill::realdrv
