// Line state the emulated modem reports (SERIAL_STATE), as the component
// passes it on.
//
// What cdc_acm shows of each report, and so what can be tested here:
//   carrier (DCD)  TIOCMGET and an edge count: a carrier event; its loss
//                  hangs up only without CLOCAL, which the component keeps
//   DSR            TIOCMGET and an edge count: the component has no DSR event
//   ring           TIOCMGET and a count per report: a ring event
//   break          counted, and a TTY_BREAK byte that IGNBRK drops: a break
//                  error and no data byte
//   framing, parity, overrun
//                  only counted, never a marked byte: the error alone
// Not shown at all: a break from the host (no ACM descriptor, so cdc_acm
// answers EOPNOTSUPP and never sends SEND_BREAK) and marked error bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "tests/comm/testing_pty_line.h"
#include "tests/realdrv/acm_fixture.h"

namespace quill::realdrv {
namespace {

using comm::testing::EventKind;
using comm::testing::OpenFailure;
using comm::testing::Pattern;
using comm::testing::PumpUntil;
using gadget::DeviceSignals;
using LineEvents = std::vector<std::pair<EventKind, uint32_t>>;

constexpr auto kRing = std::make_pair(EventKind::ModemChange, comm::MODEM_EVENT_RING);
constexpr auto kCarrier = std::make_pair(EventKind::ModemChange, comm::MODEM_EVENT_CARRIER);
constexpr auto Error(uint32_t bits) { return std::make_pair(EventKind::LineError, bits); }

// One report and the events it must give.
struct Step {
    DeviceSignals signals;
    LineEvents events;
};
struct Row {
    const char* name;
    std::vector<Step> steps;
};

const Row kRows[] = {
    {"ring", {}},
    {"carrier", {{{.carrier = true}, {kCarrier}}, {{}, {kCarrier}}}},
    {"dsr", {{{.dsr = true}, {}}, {{}, {}}}},
    {"break", {{{.brk = true}, {Error(comm::CE_BREAK)}}, {{}, {}}}},
    {"framing", {{{.framing = true}, {Error(comm::CE_FRAME)}}}},
    {"parity", {{{.parity = true}, {Error(comm::CE_RXPARITY)}}}},
    {"overrun", {{{.overrun = true}, {Error(comm::CE_OVERRUN)}}}},
    {"framing+parity",
     {{{.framing = true, .parity = true}, {Error(comm::CE_FRAME | comm::CE_RXPARITY)}}}},
    {"break+ring", {{{.ring = true, .brk = true}, {Error(comm::CE_BREAK), kRing}}, {{}, {}}}},
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

std::string RowName(const ::testing::TestParamInfo<Row>& row) {
    std::string name = row.param.name;
    std::erase(name, '+');
    return name;
}

class AcmSignalTest : public AcmTest, public ::testing::WithParamInterface<Row> {};

// Each row ends with a ring: once that has come, whatever the earlier
// reports gave has come too (the lines are sampled in order), so a step
// that must give nothing is checked without waiting for an absence. Data
// bytes around the reports show that none of them became a byte.
TEST_P(AcmSignalTest, EachReportGivesItsEventsAndNoData) {
    ASSERT_EQ(OpenFailure(comm), "");
    // Once a first byte has come through, the receiving thread has taken
    // its first look at the lines.
    ASSERT_TRUE(DeviceToComponent(1, 0x41));
    LineEvents expected;
    std::vector<Step> steps = GetParam().steps;
    steps.push_back({{.ring = true}, {kRing}});
    steps.push_back({{}, {}});
    for (const Step& step : steps) {
        Device().Raise(step.signals);
        expected.insert(expected.end(), step.events.begin(), step.events.end());
        if (step.events.empty()) continue;
        EXPECT_TRUE(PumpUntil(comm, [&] { return log.LineEvents().size() >= expected.size(); }))
            << log.LineEvents().size() << " of " << expected.size() << " events";
    }
    ASSERT_TRUE(DeviceToComponent(1, 0x42));
    EXPECT_EQ(log.LineEvents(), expected);
    EXPECT_EQ(log.Received(), (std::vector<uint8_t>{0x41, 0x42}));
    EXPECT_EQ(log.Count(EventKind::Hangup), 0u);
    std::string seen;
    for (const auto& [kind, value] : log.LineEvents()) {
        seen += (kind == EventKind::LineError ? " error " : " modem ") + std::to_string(value);
    }
    std::printf("REALDRV-TABLE acm %s:%s, %zu data bytes\n", GetParam().name, seen.c_str(),
                log.Received().size());
}

INSTANTIATE_TEST_SUITE_P(Reports, AcmSignalTest, ::testing::ValuesIn(kRows), RowName);

TEST_F(AcmTest, CarrierLossLeavesTheSessionOpenAndDataFlowing) {
    ASSERT_EQ(OpenFailure(comm), "");
    ASSERT_TRUE(DeviceToComponent(100, 0));
    Device().Raise({.carrier = true});
    ASSERT_TRUE(PumpUntil(comm, [&] { return log.Count(EventKind::ModemChange) == 1; }));
    Device().Raise({});
    ASSERT_TRUE(PumpUntil(comm, [&] { return log.Count(EventKind::ModemChange) == 2; }));
    EXPECT_TRUE(DeviceToComponent(5000, 7));
    EXPECT_TRUE(ComponentToDevice(5000, 9));
    EXPECT_EQ(log.Count(EventKind::Hangup), 0u);
    EXPECT_TRUE(comm.IsOpen());
}

}  // namespace
}  // namespace quill::realdrv
