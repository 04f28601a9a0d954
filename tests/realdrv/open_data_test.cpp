// Opening, closing and data both ways on the real drivers.
#include <gtest/gtest.h>

#include "comm/comm.h"
#include "tests/comm/testing_events.h"
#include "tests/realdrv/guest_link.h"
#include "tests/realdrv/guest_ports.h"

namespace quill::realdrv {
namespace {

using namespace comm::testing;
using comm::TComm;

class OpenDataTest : public ::testing::TestWithParam<GuestPort> {
protected:
    void SetUp() override {
        ASSERT_TRUE(WaitForDevice(GetParam().path));
        ASSERT_TRUE(HostLink::Get().Do(std::string("clear ") + GetParam().end));
        comm.SetCommName(GetParam().path);
    }

    TComm comm;
    EventLog log{comm};
};

TEST_P(OpenDataTest, DataBothWaysInOrderAtSeveralRates) {
    struct Case {
        uint32_t rate;
        size_t chunk;  // bytes per write request; the window sends one
    };
    const Case cases[] = {{9600, 1}, {57600, 64}, {115200, 2048}, {1200, 1}};
    size_t from = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        comm.SetBaudRate(c.rate);
        ASSERT_EQ(OpenFailure(comm), "");
        EXPECT_TRUE(SendToHost(comm, GetParam(), 3000, from, c.chunk));
        EXPECT_TRUE(ReceiveFromHost(comm, log, GetParam(), 3000, from + 7));
        comm.ClosePort();
        EXPECT_FALSE(comm.IsOpen());
        DrainAll(comm);
        from += 3000;
    }
    // Every block stays within the read buffer, a zero after its data.
    for (const auto& e : log.Events()) {
        if (e.kind != EventKind::Data) continue;
        EXPECT_LE(e.bytes.size(), comm::kReadBufferSize);
        EXPECT_EQ(e.terminator, 0);
    }
    EXPECT_EQ(log.Count(EventKind::Hangup), 0u);
}

TEST_P(OpenDataTest, TheDeviceIsHeldExclusively) {
    ASSERT_EQ(OpenFailure(comm), "");
    TComm second;
    second.SetCommName(GetParam().path);
    EXPECT_EQ(OpenFailure(second), "Error opening serial port");
    // The refused open took nothing from the open port.
    EXPECT_TRUE(SendToHost(comm, GetParam(), 100, 3, 100));
    comm.ClosePort();
    EXPECT_EQ(OpenFailure(second), "");
    EXPECT_EQ(OpenFailure(comm), "Error opening serial port");
}

INSTANTIATE_TEST_SUITE_P(Lines, OpenDataTest, ::testing::Values(kUart, kFtdi), PortName);

}  // namespace
}  // namespace quill::realdrv
