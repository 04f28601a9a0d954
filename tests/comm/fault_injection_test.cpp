// Each system call of the component fails in turn, on a real pty: the
// failure gives its message or hang-up request, nothing leaks, and once the
// fault is gone the component opens again.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "comm/comm.h"
#include "tests/comm/testing_events.h"
#include "tests/comm/testing_faults.h"
#include "tests/comm/testing_process.h"
#include "tests/comm/testing_pty_line.h"

namespace quill::comm {
namespace {

using namespace testing;
using sys::Call;

enum class Outcome {
    Works,              // not reported: the port carries data both ways
    Hangup,             // a thread ends with a hang-up request
    Quiet,              // the receiving thread ends without one (handle invalid)
    FirstWriteRefused,  // WritePortData is false for that request alone
    OpenFails,          // OpenPort raises `message`
    ConstructionFails,  // the component can't be made
};

struct FaultCase {
    const char* name;
    Fault fault;
    Outcome outcome;
    const char* message = "";
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

const FaultCase kCases[] = {
    {"Open",
     {Call::Open, Where::Any, 0, 1, EACCES},
     Outcome::OpenFails,
     "Error opening serial port"},
    {"Lock",
     {Call::Flock, Where::Port, 0, 1, EWOULDBLOCK},
     Outcome::OpenFails,
     "Error opening serial port"},
    {"NoTerminal",
     {Call::Ioctl, Where::Port, TCGETS2, 1, ENOTTY},
     Outcome::OpenFails,
     "File handle is not a comm handle "},
    {"TerminalCheck",
     {Call::Ioctl, Where::Port, TCGETS2, 1, EIO},
     Outcome::OpenFails,
     "Error opening serial port"},
    {"Exclusive",
     {Call::Ioctl, Where::Port, TIOCEXCL, 1, EIO},
     Outcome::OpenFails,
     "Error opening serial port"},
    {"StopEvent",
     {Call::Pipe, Where::Any, 0, 1, EMFILE},
     Outcome::OpenFails,
     "Unable to create event"},
    {"NotificationWindow", {Call::Eventfd, Where::Any, 0, 1, EMFILE}, Outcome::ConstructionFails},
    {"WriteQueue",
     {Call::Eventfd, Where::Any, 0, 2, EMFILE},
     Outcome::OpenFails,
     "Unable to create write thread"},
    {"ReceivingThread",
     {Call::Thread, Where::Any, 0, 1, EAGAIN},
     Outcome::OpenFails,
     "Unable to create read thread"},
    {"SendingThread",
     {Call::Thread, Where::Any, 0, 2, EAGAIN},
     Outcome::OpenFails,
     "Unable to create write thread"},
    {"OpeningPurge", {Call::Ioctl, Where::Port, TCFLSH, 1, EIO}, Outcome::Works},
    // A line left at another rate, or one that can't be read back, is not
    // passed off as open.
    {"SettingsRead",
     {Call::Ioctl, Where::Port, TCGETS2, 2, EIO},
     Outcome::OpenFails,
     "Cannot setup comm buffer"},
    {"SettingsWrite",
     {Call::Ioctl, Where::Port, TCSETS2, 1, EIO},
     Outcome::OpenFails,
     "Cannot setup comm buffer"},
    {"SettingsReadBack",
     {Call::Ioctl, Where::Port, TCGETS2, 3, EIO},
     Outcome::OpenFails,
     "Cannot setup comm buffer"},
    // A driver that gives no base rate has its line taken as read back.
    {"SerialInfo", {Call::Ioctl, Where::Port, TIOCGSERIAL, 1, EIO}, Outcome::Works},
    // Modem lines the driver won't set are not reported.
    {"ModemLinesSet", {Call::Ioctl, Where::Port, TIOCMBIS, 1, EIO}, Outcome::Works},
    // Whether the driver counts breaks, asked while setting the line: no
    // answer means no marked input.
    {"BreakCounterProbe", {Call::Ioctl, Where::Port, TIOCGICOUNT, 1, EIO}, Outcome::Works},
    // A failed sample of the counters or lines stops only that watch.
    {"ErrorCounters", {Call::Ioctl, Where::Port, TIOCGICOUNT, 2, EIO}, Outcome::Works},
    {"ErrorCountersHandleInvalid",
     {Call::Ioctl, Where::Port, TIOCGICOUNT, 2, EBADF},
     Outcome::Quiet},
    {"ModemLinesRead", {Call::Ioctl, Where::Port, TIOCMGET, 1, ENXIO}, Outcome::Works},
    {"ReceiveWait", {Call::Poll, Where::ReceiveWait, 0, 1, ENOMEM}, Outcome::Hangup},
    {"ReceiveWaitInterrupted", {Call::Poll, Where::ReceiveWait, 0, 1, EINTR}, Outcome::Works},
    {"EmptyReadCheck", {Call::Poll, Where::EmptyReadCheck, 0, 1, ENOMEM}, Outcome::Hangup},
    {"IdleWait", {Call::Poll, Where::IdleWait, 0, 1, ENOMEM}, Outcome::Hangup},
    {"WriteWait", {Call::Poll, Where::WriteWait, 0, 1, ENOMEM}, Outcome::Hangup},
    {"Read", {Call::Read, Where::Port, 0, 1, EIO}, Outcome::Hangup},
    {"ReadInterrupted", {Call::Read, Where::Port, 0, 1, EINTR}, Outcome::Works},
    {"Write", {Call::Write, Where::Port, 0, 1, EIO}, Outcome::Hangup},
    {"WriteQueueWake", {Call::Write, Where::Eventfd, 0, 1, EIO}, Outcome::FirstWriteRefused},
    {"WriteQueueClear", {Call::Read, Where::Eventfd, 0, 1, EIO}, Outcome::Works},
};

// What the far end still has to read from an earlier run.
void DrainMaster(int fd) {
    char buf[4096];
    while (::read(fd, buf, sizeof buf) > 0) {
    }
}

std::vector<uint8_t> Twice(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> both = bytes;
    both.insert(both.end(), bytes.begin(), bytes.end());
    return both;
}

// Open under the fault, with traffic both ways: a burst from the far end,
// and more than the pty holds from us, so that the sending thread also has
// to wait for room.
void RunUnderFault(const FaultCase& c, PtyLine& pty, TComm& comm, const ScopedFault& fault) {
    EventLog log(comm);
    comm.SetCommName(pty.SlavePath());
    EXPECT_EQ(OpenFailure(comm), c.message);
    EXPECT_EQ(comm.IsOpen(), c.outcome != Outcome::OpenFails);
    if (!comm.IsOpen()) return;
    // The sending thread reports once before it first waits idle.
    ASSERT_TRUE(PumpUntil(comm, [&] { return log.Count(EventKind::SendEmpty) >= 1; }));

    const auto in = Pattern(16);
    ASSERT_TRUE(pty.Send(in));
    const auto out = Pattern(65535, 3);
    const bool first = comm.WritePortData(out.data(), 65535);
    const bool second = comm.WritePortData(out.data(), 65535);
    switch (c.outcome) {
        case Outcome::Works:
            EXPECT_TRUE(first && second);
            EXPECT_EQ(pty.Receive(2 * out.size()), Twice(out));
            EXPECT_TRUE(PumpUntil(comm, [&] { return log.Received().size() >= in.size(); }));
            EXPECT_EQ(log.Received(), in);
            break;
        case Outcome::FirstWriteRefused:
            EXPECT_FALSE(first);
            EXPECT_TRUE(second);
            EXPECT_EQ(pty.Receive(out.size()), out);
            break;
        case Outcome::Hangup:
            EXPECT_TRUE(PumpUntil(comm, [&] { return log.Count(EventKind::Hangup) >= 1; }));
            break;
        default:
            EXPECT_TRUE(Eventually([&] { return fault.Fired(); }));
            break;
    }
    comm.ClosePort();
    DrainAll(comm);
    EXPECT_EQ(log.Count(EventKind::Hangup) != 0, c.outcome == Outcome::Hangup);
}

void ExpectWorks(PtyLine& pty, TComm& comm) {
    DrainMaster(pty.Master());
    EventLog log(comm);
    comm.SetCommName(pty.SlavePath());
    ASSERT_EQ(OpenFailure(comm), "");
    const auto in = Pattern(10, 50);
    const auto out = Pattern(10, 90);
    ASSERT_TRUE(pty.Send(in));
    ASSERT_TRUE(comm.WritePortData(out.data(), static_cast<uint16_t>(out.size())));
    EXPECT_EQ(pty.Receive(out.size()), out);
    EXPECT_TRUE(PumpUntil(comm, [&] { return log.Received().size() >= in.size(); }));
    EXPECT_EQ(log.Received(), in);
    comm.ClosePort();
    DrainAll(comm);
    EXPECT_EQ(log.Count(EventKind::Hangup), 0u);
}

class FaultInjectionTest : public ::testing::TestWithParam<FaultCase> {
protected:
    // One full cycle first, so that what the runtime opens once for good
    // is not taken for a leak.
    static void SetUpTestSuite() {
        PtyLine pty;
        TComm comm;
        ExpectWorks(pty, comm);
    }
};

TEST_P(FaultInjectionTest, GivesItsOutcomeLeaksNothingAndOpensAgain) {
    const FaultCase& c = GetParam();
    PtyLine pty;
    const ProcessCounts before = CountsNow();
    {
        std::unique_ptr<TComm> comm;
        {
            ScopedFault fault(c.fault, pty.SlavePath());
            try {
                comm = std::make_unique<TComm>();
            } catch (const std::system_error&) {
            }
            EXPECT_EQ(comm == nullptr, c.outcome == Outcome::ConstructionFails);
            if (comm) RunUnderFault(c, pty, *comm, fault);
            EXPECT_TRUE(fault.Fired());
        }
        // The fault is gone; a component that couldn't be made can be now.
        if (!comm) comm = std::make_unique<TComm>();
        ExpectWorks(pty, *comm);
    }
    EXPECT_TRUE(Eventually([&] { return NoneLeakedSince(before); }))
        << "before: " << before << "; after: " << CountsNow();
}

INSTANTIATE_TEST_SUITE_P(EachCall, FaultInjectionTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace quill::comm
