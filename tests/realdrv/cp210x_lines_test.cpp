// Line errors and modem lines on cp210x, as the component passes them on.
//
// With ParityCheck the component sets INPCK, and cp210x then has the chip
// embed its line status in the data. Each error is counted, and a byte
// received with a parity or framing error reaches the component marked
// (PARMRK): it is kept, or replaced when asked. A break's byte is dropped
// (IGNBRK), and an overrun carries no byte. The modem lines are polled
// (GET_MDMSTS), so a change shows at the component's next look.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/comm/testing_pty_line.h"
#include "tests/realdrv/cp210x_fixture.h"
#include "tests/realdrv/gadget/cp210x_chip.h"

namespace quill::realdrv {
namespace {

using comm::testing::EventKind;
using comm::testing::Eventually;
using comm::testing::OpenFailure;
using comm::testing::PumpUntil;
using gadget::Cp210xChip;
using gadget::DeviceSignals;

constexpr uint8_t kEscape = 0xec;  // the escape cp210x asks for

uint32_t ErrorBits(const comm::testing::EventLog& log) {
    uint32_t bits = 0;
    for (const auto& [kind, value] : log.LineEvents()) {
        if (kind == EventKind::LineError) bits |= value;
    }
    return bits;
}

// What the device sends between two plain bytes, and what must come of it.
struct ErrorRow {
    const char* name;
    std::vector<uint8_t> sent;  // raw, escapes included
    bool replace;               // ReplaceWhenParityError, with '?'
    std::vector<uint8_t> bytes;
    uint32_t errors;
};

std::vector<uint8_t> Status(const DeviceSignals& s, std::optional<uint8_t> byte) {
    return Cp210xChip::LineStatus(s, byte, kEscape);
}

const ErrorRow kErrorRows[] = {
    {"parity", Status({.parity = true}, 0x78), false, {0x78}, comm::CE_RXPARITY},
    {"parityReplaced", Status({.parity = true}, 0x78), true, {'?'}, comm::CE_RXPARITY},
    {"parityOnFF", Status({.parity = true}, 0xff), false, {0xff}, comm::CE_RXPARITY},
    {"parityOnNul", Status({.parity = true}, 0x00), false, {0x00}, comm::CE_RXPARITY},
    {"framing", Status({.framing = true}, 0x79), false, {0x79}, comm::CE_FRAME},
    {"break", Status({.brk = true}, 0x00), false, {}, comm::CE_BREAK},
    {"breakAlone", Status({.brk = true}, std::nullopt), false, {}, comm::CE_BREAK},
    {"overrun", Status({.overrun = true}, std::nullopt), false, {}, comm::CE_OVERRUN},
    {"escapeAsData", Cp210xChip::EventData({{kEscape, 0x43}}, kEscape), false, {kEscape, 0x43}, 0},
    {"ffAsData", {0xff, 0xff, 0x44}, true, {0xff, 0xff, 0x44}, 0},
};

void PrintTo(const ErrorRow& row, std::ostream* out) { *out << row.name; }
std::string ErrorRowName(const ::testing::TestParamInfo<ErrorRow>& row) { return row.param.name; }

class Cp210xErrorTest : public Cp210xTest, public ::testing::WithParamInterface<ErrorRow> {};

// Each row ends with a plain byte and an overrun: once that overrun is
// seen, whatever the row gave has been counted and read too.
TEST_P(Cp210xErrorTest, EachErrorGivesItsEventAndItsMarkedByte) {
    const ErrorRow& row = GetParam();
    comm.SetParity(comm::TParity::Even);
    comm.SetParityCheck(true);
    comm.SetReplaceWhenParityError(row.replace);
    comm.SetReplacedChar('?');
    ASSERT_EQ(OpenFailure(comm), "");
    ASSERT_TRUE(Eventually([&] { return Device().Host().eventEscape == kEscape; }))
        << "the driver never asked for embedded events";
    ASSERT_TRUE(DeviceToComponent(1, 0x41));
    std::vector<uint8_t> sent = row.sent;
    sent.push_back(0x42);
    const auto overrun = Status({.overrun = true}, std::nullopt);
    sent.insert(sent.end(), overrun.begin(), overrun.end());
    Device().Send(sent);

    std::vector<uint8_t> expected{0x41};
    expected.insert(expected.end(), row.bytes.begin(), row.bytes.end());
    expected.push_back(0x42);
    EXPECT_TRUE(PumpUntil(comm, [&] {
        return (ErrorBits(log) & comm::CE_OVERRUN) != 0 && log.Received().size() >= expected.size();
    }));
    EXPECT_EQ(log.Received(), expected);
    EXPECT_EQ(ErrorBits(log), row.errors | comm::CE_OVERRUN);
    std::string bytes;
    for (const uint8_t b : log.Received()) bytes += " " + std::to_string(b);
    std::printf("REALDRV-TABLE cp210x %s: errors 0x%x, bytes%s\n", row.name, ErrorBits(log),
                bytes.c_str());
}

INSTANTIATE_TEST_SUITE_P(Events, Cp210xErrorTest, ::testing::ValuesIn(kErrorRows), ErrorRowName);

// Escaped bytes and 0xFF (which the line discipline doubles when it marks)
// across many reads: the data comes back as it was.
TEST_F(Cp210xTest, WithParityCheckEscapedDataComesWholeAndInOrder) {
    comm.SetParityCheck(true);
    ASSERT_EQ(OpenFailure(comm), "");
    ASSERT_TRUE(Eventually([&] { return Device().Host().eventEscape == kEscape; }));
    auto bytes = comm::testing::Pattern(30000, 0);
    for (size_t i = 0; i < bytes.size(); i += 97) bytes[i] = 0xff;
    Device().Send(Cp210xChip::EventData(bytes, kEscape));
    EXPECT_TRUE(PumpUntil(
        comm, [&] { return log.Received().size() >= bytes.size(); }, 60s));
    EXPECT_TRUE(log.Received() == bytes) << "got " << log.Received().size() << " bytes";
    EXPECT_EQ(ErrorBits(log), 0u);
}

TEST_F(Cp210xTest, WithoutParityCheckTheDataCarriesNoEvents) {
    ASSERT_EQ(OpenFailure(comm), "");
    ASSERT_TRUE(DeviceToComponent(1, 0x41));
    EXPECT_EQ(Device().Host().eventEscape, 0);
    EXPECT_TRUE(DeviceToComponent(300, kEscape));  // the escape is plain data
}

// Lines the device shows, one poll at a time, and the modem events each
// must give.
using LineEvents = std::vector<std::pair<EventKind, uint32_t>>;
constexpr auto kRing = std::make_pair(EventKind::ModemChange, comm::MODEM_EVENT_RING);
constexpr auto kCarrier = std::make_pair(EventKind::ModemChange, comm::MODEM_EVENT_CARRIER);
// Both seen at one poll: one event.
constexpr auto kCarrierAndRing =
    std::make_pair(EventKind::ModemChange, comm::MODEM_EVENT_CARRIER | comm::MODEM_EVENT_RING);

struct Step {
    DeviceSignals lines;
    LineEvents events;
};
struct ModemRow {
    const char* name;
    std::vector<Step> steps;
};

const ModemRow kModemRows[] = {
    {"carrier", {{{.carrier = true}, {kCarrier}}, {{}, {kCarrier}}}},
    {"ring", {{{.ring = true}, {kRing}}, {{}, {}}, {{.ring = true}, {kRing}}, {{}, {}}}},
    {"dsr", {{{.dsr = true}, {}}, {{}, {}}}},
    {"carrierAndRing", {{{.carrier = true, .ring = true}, {kCarrierAndRing}}, {{}, {kCarrier}}}},
};

void PrintTo(const ModemRow& row, std::ostream* out) { *out << row.name; }
std::string ModemRowName(const ::testing::TestParamInfo<ModemRow>& row) { return row.param.name; }

class Cp210xModemTest : public Cp210xTest, public ::testing::WithParamInterface<ModemRow> {};

// After each change, two more polls of the device: the component has
// looked at the new lines by then and queued what it saw, so a step that
// must give nothing is checked without waiting for an absence.
TEST_P(Cp210xModemTest, EachChangeGivesItsEventsAtTheNextPoll) {
    ASSERT_EQ(OpenFailure(comm), "");
    ASSERT_TRUE(DeviceToComponent(1, 0x41));
    LineEvents expected;
    for (const Step& step : GetParam().steps) {
        const int reads = Device().Host().modemReads;
        Device().Raise(step.lines);
        expected.insert(expected.end(), step.events.begin(), step.events.end());
        EXPECT_TRUE(Eventually([&] { return Device().Host().modemReads >= reads + 2; }))
            << "the lines were not polled";
        EXPECT_TRUE(PumpUntil(comm, [&] { return log.LineEvents().size() >= expected.size(); }))
            << log.LineEvents().size() << " of " << expected.size() << " events";
    }
    comm::testing::DrainAll(comm);
    EXPECT_EQ(log.LineEvents(), expected);
    EXPECT_EQ(log.Count(EventKind::Hangup), 0u);
    std::string seen;
    for (const auto& [kind, value] : log.LineEvents()) {
        seen += (kind == EventKind::LineError ? " error " : " modem ") + std::to_string(value);
    }
    std::printf("REALDRV-TABLE cp210x %s:%s\n", GetParam().name, seen.c_str());
}

INSTANTIATE_TEST_SUITE_P(Lines, Cp210xModemTest, ::testing::ValuesIn(kModemRows), ModemRowName);

}  // namespace
}  // namespace quill::realdrv
