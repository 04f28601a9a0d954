#include "tests/realdrv/signal_rows.h"

#include <cstdio>

#include "tests/comm/testing_pty_line.h"
#include "tests/realdrv/gadget/cdc_acm_chip.h"
#include "tests/realdrv/gadget/ch341_chip.h"
#include "tests/realdrv/gadget/pl2303_chip.h"

namespace quill::realdrv {

using comm::testing::EventKind;
using comm::testing::Eventually;
using comm::testing::OpenFailure;
using comm::testing::PumpUntil;

std::vector<SignalRow> LevelRows(std::vector<SignalRow> more) {
    std::vector<SignalRow> rows{
        {"ring", {}},
        {"carrier", {{{.carrier = true}, {kCarrierEvent}}, {{}, {kCarrierEvent}}}},
        {"dsr", {{{.dsr = true}, {}}, {{}, {}}}},
        {"cts", {{{.cts = true}, {}}, {{}, {}}}},
        {"carrier+ring",
         {{{.carrier = true, .ring = true},
           {{comm::testing::EventKind::ModemChange,
             comm::MODEM_EVENT_CARRIER | comm::MODEM_EVENT_RING}}},
          {{}, {kCarrierEvent}}}},
    };
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

std::string SignalRowName(const ::testing::TestParamInfo<SignalRow>& row) {
    std::string name = row.param.name;
    std::erase(name, '+');
    return name;
}

std::string DescribeEvents(const LineEvents& events) {
    std::string seen;
    for (const auto& [kind, value] : events) {
        seen += (kind == EventKind::LineError ? " error " : " modem ") + std::to_string(value);
    }
    return seen;
}

// Each row ends with a ring: once that has come, whatever the earlier
// reports gave has come too (the lines are sampled in order), so a step
// that must give nothing is checked without waiting for an absence. Data
// bytes around the reports show that none of them became a byte.
template <class Chip>
void SignalTest<Chip>::RunRow(const char* chip) {
    auto& port = this->comm;
    auto& events = this->log;
    ASSERT_EQ(OpenFailure(port), "");
    // Once a first byte has come through, the receiving thread has taken
    // its first look at the lines.
    ASSERT_TRUE(this->DeviceToComponent(1, 0x41));
    LineEvents expected;
    const int taken = this->Device().Host().reportsTaken;
    std::vector<SignalStep> steps = GetParam().steps;
    steps.push_back({{.ring = true}, {kRingEvent}});
    steps.push_back({{}, {}});
    for (const SignalStep& step : steps) {
        this->Device().Raise(step.signals);
        expected.insert(expected.end(), step.events.begin(), step.events.end());
        if (step.events.empty()) continue;
        EXPECT_TRUE(PumpUntil(port, [&] { return events.LineEvents().size() >= expected.size(); }))
            << events.LineEvents().size() << " of " << expected.size() << " events";
    }
    ASSERT_TRUE(this->DeviceToComponent(1, 0x42));
    // Every report read before the port closes, so that none is left to
    // change the lines under the next row's first look.
    EXPECT_TRUE(Eventually([&] {
        return this->Device().Host().reportsTaken >= taken + static_cast<int>(steps.size());
    })) << "the host did not read every report";
    EXPECT_EQ(events.LineEvents(), expected);
    EXPECT_EQ(events.Received(), (std::vector<uint8_t>{0x41, 0x42}));
    EXPECT_EQ(events.Count(EventKind::Hangup), 0u);
    std::printf("REALDRV-TABLE %s %s:%s, %zu data bytes\n", chip, GetParam().name,
                DescribeEvents(events.LineEvents()).c_str(), events.Received().size());
}

template class SignalTest<gadget::CdcAcmChip>;
template class SignalTest<gadget::Ch341Chip>;
template class SignalTest<gadget::Pl2303Chip>;

}  // namespace quill::realdrv
