// Line state the emulated PL2303 reports (the UART state byte of its
// interrupt packet), as the component passes it on.
//
// What pl2303 shows of each report, and so what can be tested here:
//   carrier (DCD)  TIOCMGET only: a carrier event at the component's next
//                  look; its loss hangs up only without CLOCAL, which the
//                  component keeps
//   ring           TIOCMGET only: a ring event when the line comes on (a
//                  ring that ends and comes again between two looks is lost)
//   DSR, CTS       TIOCMGET only: the component has no event for them
//   counters       none: TIOCGICOUNT gives ENOTTY, so no report gives an
//                  error event
//   break, parity, framing
//                  a flag on every byte of the next bulk transfer (break
//                  over parity over framing); a report that comes first
//                  clears it. The component asks for marks on every real
//                  line, so the line discipline honours the flags: a parity
//                  or framing byte passes plain, or comes marked (kept or
//                  replaced) with ParityCheck, and IGNBRK drops a break's
//                  bytes, the whole transfer.
//   overrun        a NUL flagged as overrun ahead of that transfer: dropped
//                  (only logged). The line discipline's raw path would hand
//                  it on as a byte the device never sent.
// Lines that change together are seen at one look: one event.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "tests/comm/testing_pty_line.h"
#include "tests/realdrv/gadget/pl2303_chip.h"
#include "tests/realdrv/signal_rows.h"

namespace quill::realdrv {
namespace {

using comm::testing::Eventually;
using comm::testing::OpenFailure;
using comm::testing::PumpUntil;
using gadget::DeviceSignals;

const std::vector<SignalRow> kRows = LevelRows({
    {"break", {{{.brk = true}, {}}}},
    {"framing", {{{.framing = true}, {}}}},
    {"parity", {{{.parity = true}, {}}}},
    {"overrun", {{{.overrun = true}, {}}}},
    {"framing+parity", {{{.framing = true, .parity = true}, {}}}},
    {"break+carrier", {{{.carrier = true, .brk = true}, {kCarrierEvent}}, {{}, {kCarrierEvent}}}},
});

class Pl2303SignalTest : public SignalTest<gadget::Pl2303Chip> {};

TEST_P(Pl2303SignalTest, EachReportGivesItsEventsAndNoData) { RunRow("pl2303"); }

INSTANTIATE_TEST_SUITE_P(Reports, Pl2303SignalTest, ::testing::ValuesIn(kRows), SignalRowName);

// A report, the transfer right after it, and what the component makes of
// that transfer's bytes.
const std::vector<uint8_t> kAfter{0x61, 0x62};

struct MarkRow {
    const char* name;
    DeviceSignals report;
    bool parityCheck;
    bool replace;  // ReplaceWhenParityError, with '?'
    std::vector<uint8_t> bytes;
};

const MarkRow kMarkRows[] = {
    {"parity", {.parity = true}, false, false, kAfter},
    {"framing", {.framing = true}, false, false, kAfter},
    {"break", {.brk = true}, false, false, {}},
    {"overrun", {.overrun = true}, false, false, kAfter},
    {"checkedParity", {.parity = true}, true, false, kAfter},
    {"checkedParityReplaced", {.parity = true}, true, true, {'?', '?'}},
    {"checkedFramingReplaced", {.framing = true}, true, true, {'?', '?'}},
    {"checkedBreak", {.brk = true}, true, true, {}},
    {"checkedOverrun", {.overrun = true}, true, true, kAfter},
    {"checkedBreakAndParity", {.brk = true, .parity = true}, true, true, {}},
    {"checkedParityAndOverrun", {.parity = true, .overrun = true}, true, true, {'?', '?'}},
    {"checkedDsr", {.dsr = true}, true, true, kAfter},
};

void PrintTo(const MarkRow& row, std::ostream* out) { *out << row.name; }
std::string MarkRowName(const ::testing::TestParamInfo<MarkRow>& row) { return row.param.name; }

class Pl2303MarkTest : public GadgetTest<gadget::Pl2303Chip>,
                       public ::testing::WithParamInterface<MarkRow> {
protected:
    // Raises `signals` and waits until the host has read the report, so
    // that data sent next comes after it.
    void Report(const DeviceSignals& signals) {
        const int taken = Device().Host().reportsTaken;
        Device().Raise(signals);
        ASSERT_TRUE(Eventually([&] { return Device().Host().reportsTaken > taken; }))
            << "the host never read the report";
    }
};

// The transfer after the report's carries its marks; the one after that is
// plain again, and its arrival shows the first has been read. A ring last
// shows the lines were looked at after the report: no error event came.
TEST_P(Pl2303MarkTest, AReportMarksTheNextTransferOnly) {
    const MarkRow& row = GetParam();
    if (row.parityCheck) {
        comm.SetParity(comm::TParity::Even);
        comm.SetParityCheck(true);
        comm.SetReplaceWhenParityError(row.replace);
        comm.SetReplacedChar('?');
    }
    ASSERT_EQ(OpenFailure(comm), "");
    ASSERT_TRUE(DeviceToComponent(1, 0x41));
    ASSERT_NO_FATAL_FAILURE(Report(row.report));
    Device().Send(kAfter);
    Device().Send(std::vector<uint8_t>{0x63});

    std::vector<uint8_t> expected(row.bytes.size() + 2);
    expected.front() = 0x41;
    std::copy(row.bytes.begin(), row.bytes.end(), expected.begin() + 1);
    expected.back() = 0x63;
    EXPECT_TRUE(PumpUntil(comm, [&] { return log.Received().size() >= expected.size(); }));
    Report({.ring = true});
    EXPECT_TRUE(PumpUntil(comm, [&] { return !log.LineEvents().empty(); }));
    Report({});
    EXPECT_EQ(log.Received(), expected);
    EXPECT_EQ(log.LineEvents(), LineEvents{kRingEvent});
    std::string bytes;
    for (const uint8_t b : log.Received()) bytes += " " + std::to_string(b);
    std::printf("REALDRV-TABLE pl2303 data after %s:%s, bytes%s\n", row.name,
                DescribeEvents(log.LineEvents()).c_str(), bytes.c_str());
}

INSTANTIATE_TEST_SUITE_P(Marks, Pl2303MarkTest, ::testing::ValuesIn(kMarkRows), MarkRowName);

}  // namespace
}  // namespace quill::realdrv
