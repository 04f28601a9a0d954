// Each emulated chip unplugged (UDC unbind) while data streams in and while
// the component sends, then plugged in again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/comm/testing_pty_line.h"
#include "tests/realdrv/gadget_chips.h"
#include "tests/realdrv/guest_ports.h"
#include "tests/realdrv/leak_rounds.h"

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
    static void ExpectHungUp(comm::TComm& port, const comm::testing::EventLog& events) {
        EXPECT_TRUE(PumpUntil(
            port, [&] { return events.Count(EventKind::Hangup) == 2; }, 20s))
            << events.Count(EventKind::Hangup) << " hang-up requests";
        const uint8_t byte = 1;
        EXPECT_FALSE(port.WritePortData(&byte, 1));
        port.ClosePort();
        comm::testing::DrainAll(port);
    }

    // Unplugs while data streams in; what came before came whole and in
    // order. At the hang-up the line discipline discards what it holds (up
    // to its whole buffer), and a read under way then returns bytes from
    // beyond that gap: order is checked up to the unplug.
    void UnplugMidStream(comm::TComm& port, const comm::testing::EventLog& events) {
        ASSERT_EQ(OpenFailure(port), "");
        // Far more than arrives before the unplug.
        Device().Send(Pattern(1 << 20));
        ASSERT_TRUE(PumpUntil(
            port, [&] { return events.Received().size() >= 20000; }, 60s));
        const auto before = events.Received();
        ASSERT_TRUE(Device().Unplug());
        ExpectHungUp(port, events);
        EXPECT_EQ(before, Pattern(before.size()));
    }

    // One round with a component of its own, closed and gone at the end.
    void UnplugMidStreamAndReplug() {
        comm::TComm port;
        comm::testing::EventLog events(port);
        port.SetCommName(this->WaitForTty());
        UnplugMidStream(port, events);
        if (::testing::Test::HasFatalFailure()) return;
        ExpectItOpensAgain();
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
    this->UnplugMidStream(this->comm, this->log);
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
    this->ExpectHungUp(port, events);
    const auto& all = events.Events();
    const auto gone = std::find_if(all.begin(), all.end(),
                                   [](const auto& e) { return e.kind == EventKind::Hangup; });
    EXPECT_TRUE(std::none_of(gone, all.end(),
                             [](const auto& e) { return e.kind == EventKind::SendEmpty; }));
    this->ExpectItOpensAgain();
}

// The emulator's own threads and endpoint files stay through the rounds,
// and every count is taken with the device plugged in and no port open.
TYPED_TEST(GadgetUnplugTest, RepeatedUnplugsLeaveDescriptorsThreadsAndMemoryAsTheyWere) {
    ExpectRoundsLeakNothing([this] {
        this->UnplugMidStreamAndReplug();
        return !this->HasFatalFailure();
    });
}

}  // namespace
}  // namespace quill::realdrv
