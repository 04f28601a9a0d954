// Error counters, breaks and modem lines on the real ioctls (TIOCGICOUNT,
// TIOCMGET), which a pty does not have.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "comm/comm.h"
#include "comm/posix_port.h"
#include "comm/unique_fd.h"
#include "tests/comm/testing_events.h"
#include "tests/realdrv/guest_link.h"
#include "tests/realdrv/guest_ports.h"

namespace quill::realdrv {
namespace {

using namespace comm::testing;
using comm::TComm;

// The UART's extra outputs and loopback, as <asm/termios.h> numbers them
// (that header clashes with <sys/ioctl.h>).
constexpr int kOut1 = 0x2000;
constexpr int kOut2 = 0x4000;
constexpr int kLoop = 0x8000;

// A second descriptor on an open port, to look at and drive its modem lines
// from outside the component. Root gets past TIOCEXCL; the flock is only
// advisory.
comm::UniqueFd Observer(const GuestPort& port) {
    return comm::UniqueFd(::open(port.path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
}

// The driver's ring and carrier edge counts (TIOCGICOUNT), for the log.
std::string EdgeCounts(int fd) {
    serial_icounter_struct counts{};
    if (::ioctl(fd, TIOCGICOUNT, &counts) != 0) return "no counters";
    return "rng " + std::to_string(counts.rng) + " dcd " + std::to_string(counts.dcd);
}

int ModemBitsOf(int fd) {
    int bits = -1;
    return ::ioctl(fd, TIOCMGET, &bits) == 0 ? bits : -1;
}

// The 16550's modem control register (DTR bit 0, RTS bit 1) of ttyS1 at
// I/O port 0x2F8, read straight from the chip: it shows the lines also
// when no descriptor is open.
int UartModemControl() {
    comm::UniqueFd port(::open("/dev/port", O_RDONLY | O_CLOEXEC));
    uint8_t mcr = 0;
    if (!port || ::pread(port.get(), &mcr, 1, 0x2F8 + 4) != 1) return -1;
    return mcr;
}

class LinesTest : public ::testing::TestWithParam<GuestPort> {
protected:
    void SetUp() override {
        ASSERT_TRUE(WaitForDevice(GetParam().path));
        comm.SetCommName(GetParam().path);
    }
    TComm comm;
    EventLog log{comm};
};

TEST_P(LinesTest, TheDriverHasCountersAndModemLines) {
    comm::PosixPortOpener opener;
    comm::OpenError error;
    auto device = opener.Open(GetParam().path, error);
    ASSERT_TRUE(device);
    comm::LineCounters counters;
    comm::ModemLines modem;
    EXPECT_EQ(device->ReadCounters(counters), comm::IoStatus::Ok);
    EXPECT_EQ(device->ReadModem(modem), comm::IoStatus::Ok);
    std::printf("REALDRV-TABLE %s modem lines: carrier %d ring %d\n", GetParam().end, modem.carrier,
                modem.ring);
}

TEST_P(LinesTest, DtrAndRtsFollowTheSettingsWhileOpen) {
    struct Case {
        comm::TDtrControl dtr;
        comm::TRtsControl rts;
        int lines;
    };
    const Case cases[] = {
        {comm::TDtrControl::DtrEnable, comm::TRtsControl::RtsEnable, TIOCM_DTR | TIOCM_RTS},
        {comm::TDtrControl::DtrDisable, comm::TRtsControl::RtsDisable, 0},
        {comm::TDtrControl::DtrEnable, comm::TRtsControl::RtsDisable, TIOCM_DTR},
        {comm::TDtrControl::DtrDisable, comm::TRtsControl::RtsEnable, TIOCM_RTS},
    };
    // Every open raises DTR and RTS, so the observer opens first and the
    // component's own settings come after.
    auto observer = Observer(GetParam());
    ASSERT_TRUE(observer);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        comm.SetDtrControl(c.dtr);
        comm.SetRtsControl(c.rts);
        ASSERT_EQ(OpenFailure(comm), "");
        EXPECT_EQ(ModemBitsOf(observer.get()) & (TIOCM_DTR | TIOCM_RTS), c.lines);
        if (!GetParam().usb) {
            const int chip = UartModemControl();
            EXPECT_EQ(((chip & 1) ? TIOCM_DTR : 0) | ((chip & 2) ? TIOCM_RTS : 0), c.lines);
        }
        comm.ClosePort();
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, LinesTest, ::testing::Values(kUart, kFtdi), PortName);

// QEMU's FTDI adapter sends a break as a status-only packet, which ftdi_sio
// drops by design (a real chip sends the break with a NUL data byte), so
// breaks can be shown on the UART only.
class UartBreakTest : public ::testing::Test {
protected:
    void SetUp() override { comm.SetCommName(kUart.path); }
    // A break from the far end, then one data byte (0x64). A first byte
    // (0x63) shows that the receiving thread runs, so its first look at the
    // counters was before the break.
    void BreakThenByte() {
        ASSERT_EQ(OpenFailure(comm), "");
        ASSERT_TRUE(HostLink::Get().Do(std::string("send ") + kUart.end + " 1 99"));
        ASSERT_TRUE(PumpUntil(comm, [&] { return !log.Received().empty(); }));
        ASSERT_TRUE(HostLink::Get().Do(std::string("break ") + kUart.end));
        ASSERT_TRUE(HostLink::Get().Do(std::string("send ") + kUart.end + " 1 100"));
        ASSERT_TRUE(PumpUntil(comm, [&] {
            const auto received = log.Received();
            return !received.empty() && received.back() == 100;
        }));
        // The counters are sampled every 100 ms.
        PumpUntil(
            comm, [&] { return log.Count(EventKind::LineError) > 0; }, 2s);
    }

    TComm comm;
    EventLog log{comm};
};

TEST_F(UartBreakTest, ABreakFromTheFarEndIsReportedAsABreak) {
    BreakThenByte();
    const auto events = log.LineEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), std::make_pair(EventKind::LineError, comm::CE_BREAK));
    EXPECT_EQ(log.Received().back(), 100);
}

TEST_F(UartBreakTest, ABreakIsNoDataByte) {
    BreakThenByte();
    const auto received = log.Received();
    if (!kBreakIsNoDataByte) {
        GTEST_SKIP() << "until the break change lands; now the break arrives as "
                     << received.size() - 2 << " extra byte(s) before the data";
    }
    EXPECT_EQ(received, (std::vector<uint8_t>{99, 100}));
}

TEST(UartLinesTest, RingAndCarrierReachTheComponentThroughLoopback) {
    // The host end of a QEMU UART has no modem lines to drive, so the
    // chip's loopback drives them: OUT1 shows as ring, OUT2 as carrier.
    TComm comm;
    EventLog log(comm);
    comm.SetCommName(kUart.path);
    ASSERT_EQ(OpenFailure(comm), "");
    auto observer = Observer(kUart);
    ASSERT_TRUE(observer);
    const int fd = observer.get();
    int bits = kLoop;
    ASSERT_EQ(::ioctl(fd, TIOCMBIS, &bits), 0);
    std::printf("loopback: modem bits %#x, %s\n", ModemBitsOf(fd), EdgeCounts(fd).c_str());

    // The watch starts with the threads, maybe after a first change: an
    // output is switched until the component reports it.
    const auto drive = [&](int line, size_t events) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            int b = line;
            ::ioctl(fd,
                    (ModemBitsOf(fd) & (line == kOut1 ? TIOCM_RI : TIOCM_CD)) ? TIOCMBIC : TIOCMBIS,
                    &b);
            if (PumpUntil(
                    comm, [&] { return log.Count(EventKind::ModemChange) >= events; }, 300ms)) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(drive(kOut1, 1));
    EXPECT_TRUE(drive(kOut2, 2));
    std::printf("loopback after: modem bits %#x, %s\n", ModemBitsOf(fd), EdgeCounts(fd).c_str());

    const std::vector<std::pair<EventKind, uint32_t>> expected = {
        {EventKind::ModemChange, comm::MODEM_EVENT_RING},
        {EventKind::ModemChange, comm::MODEM_EVENT_CARRIER}};
    EXPECT_EQ(log.LineEvents(), expected);
    bits = kLoop | kOut1;
    ::ioctl(fd, TIOCMBIC, &bits);
    comm.ClosePort();
}

TEST(UartLinesTest, ClosingDropsDtrAndRts) {
    TComm comm;
    comm.SetCommName(kUart.path);
    ASSERT_EQ(OpenFailure(comm), "");
    ASSERT_EQ(UartModemControl() & 0x3, 0x3);
    comm.ClosePort();
    const int mcr = UartModemControl();
    if (!kCloseDropsDtrRts) {
        GTEST_SKIP() << "until the close change lands; now DTR " << (mcr & 1) << " RTS "
                     << ((mcr >> 1) & 1) << " after close";
    }
    EXPECT_EQ(mcr & 0x3, 0);
}

}  // namespace
}  // namespace quill::realdrv
