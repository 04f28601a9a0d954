// Each emulated chip unplugged (UDC unbind) while data streams in and while
// the component sends, then plugged in again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/comm/testing_pty_line.h"
#include "tests/realdrv/gadget_chips.h"

namespace quill::realdrv {
namespace {

using comm::testing::EventKind;
using comm::testing::OpenFailure;
using comm::testing::Pattern;
using comm::testing::PumpUntil;

template <class Chip>
class GadgetUnplugTest : public GadgetTest<Chip> {
protected:
    using GadgetTest<Chip>::comm;
    using GadgetTest<Chip>::log;
    using GadgetTest<Chip>::Device;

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

    // Plugged in again, the chip's tty opens and carries data both ways.
    void ExpectItOpensAgain() {
        ASSERT_TRUE(Device().Plug());
        const std::string tty = this->WaitForTty();
        ASSERT_NE(tty, "") << "the chip did not come back";
        comm::TComm again;
        comm::testing::EventLog againLog(again);
        again.SetCommName(tty);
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

TYPED_TEST_SUITE(GadgetUnplugTest, GadgetChips, ChipNames);

TYPED_TEST(GadgetUnplugTest, MidStreamBothThreadsEndThenItOpensAgain) {
    auto& port = this->comm;
    auto& events = this->log;
    auto& device = this->Device();
    ASSERT_EQ(OpenFailure(port), "");
    // Far more than arrives before the unplug.
    device.Send(Pattern(1 << 20));
    ASSERT_TRUE(PumpUntil(
        port, [&] { return events.Received().size() >= 20000; }, 60s));
    ASSERT_TRUE(device.Unplug());
    this->ExpectHungUp();
    // What came before the unplug came whole and in order.
    const auto received = events.Received();
    EXPECT_EQ(received, Pattern(received.size()));
    this->ExpectItOpensAgain();
}

TYPED_TEST(GadgetUnplugTest, MidSendBothThreadsEndWithNothingMoreSentThenItOpensAgain) {
    auto& port = this->comm;
    auto& events = this->log;
    auto& device = this->Device();
    ASSERT_EQ(OpenFailure(port), "");
    // 400 kB queued, far more than the device takes before the unplug.
    const auto block = Pattern(4000);
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(port.WritePortData(block.data(), 4000));
    ASSERT_TRUE(comm::testing::Eventually([&] { return device.Received().size() >= 20000; }, 60s));
    ASSERT_TRUE(device.Unplug());
    this->ExpectHungUp();
    const auto& all = events.Events();
    const auto gone = std::find_if(all.begin(), all.end(),
                                   [](const auto& e) { return e.kind == EventKind::Hangup; });
    EXPECT_TRUE(std::none_of(gone, all.end(),
                             [](const auto& e) { return e.kind == EventKind::SendEmpty; }));
    this->ExpectItOpensAgain();
}

}  // namespace
}  // namespace quill::realdrv
