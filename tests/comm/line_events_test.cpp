/*
 * Tables of before-and-after snapshots check three pure translations into event bits: error
 * counters into CE_ flags, edge counters into modem events, and modem-line states into modem
 * events. Each parameterized test passes one row's pair to its function and expects the exact
 * mask, so an extra bit fails as surely as a missing one, and the row name becomes the test name.
 * The Wrapped rows expect a counter that goes from 0xFFFFFFFF to 0 to count as moved, so a plain
 * greater-than comparison would not pass them.
 */
#include "comm/line_events.h"

#include <gtest/gtest.h>

namespace quill::comm {
namespace {

// One row type serves both counter tables. Positional rows fill LineCounters in declaration order,
// and the mask expected by Several shows that its second, third and fifth fields are the overrun,
// parity and break counters.
struct CounterCase {
    const char* name;
    LineCounters before;
    LineCounters after;
    uint32_t expected;
};

class ErrorBitsTest : public ::testing::TestWithParam<CounterCase> {};

TEST_P(ErrorBitsTest, ReportsEveryCounterThatMoved) {
    EXPECT_EQ(ErrorBitsFromCounters(GetParam().before, GetParam().after), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Counters, ErrorBitsTest,
    ::testing::Values(CounterCase{"Unchanged", {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, 0},
                      CounterCase{"QueueOverflow", {}, {.buf_overrun = 1}, CE_RXOVER},
                      CounterCase{"HardwareOverrun", {}, {.overrun = 3}, CE_OVERRUN},
                      CounterCase{"Parity", {}, {.parity = 1}, CE_RXPARITY},
                      CounterCase{"Framing", {}, {.frame = 1}, CE_FRAME},
                      CounterCase{"Break", {}, {.brk = 1}, CE_BREAK},
                      CounterCase{"Several",
                                  {1, 1, 1, 1, 1},
                                  {1, 2, 2, 1, 9},
                                  CE_OVERRUN | CE_RXPARITY | CE_BREAK},
                      CounterCase{"Wrapped", {.frame = 0xFFFFFFFFu}, {.frame = 0}, CE_FRAME}),
    [](const auto& row) { return std::string(row.param.name); });

class ModemCountersTest : public ::testing::TestWithParam<CounterCase> {};

// ErrorsOnly fills the first five counters and expects no bit, so those five fields are error
// counters alone. CarrierWentAndCame moves dcd by two edges and still expects a single carrier
// bit, a change that a later snapshot of the line would miss.
TEST_P(ModemCountersTest, ReportsEveryEdgeCounterThatMoved) {
    EXPECT_EQ(ModemBitsFromCounters(GetParam().before, GetParam().after), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Counters, ModemCountersTest,
    ::testing::Values(
        CounterCase{"ErrorsOnly", {}, {1, 1, 1, 1, 1}, 0},
        CounterCase{"CarrierWentAndCame", {.dcd = 4}, {.dcd = 6}, MODEM_EVENT_CARRIER},
        CounterCase{"Ring", {.rng = 1}, {.rng = 2}, MODEM_EVENT_RING},
        CounterCase{"Both", {}, {.rng = 1, .dcd = 1}, MODEM_EVENT_CARRIER | MODEM_EVENT_RING},
        CounterCase{"Wrapped", {.dcd = 0xFFFFFFFFu}, {.dcd = 0}, MODEM_EVENT_CARRIER}),
    [](const auto& row) { return std::string(row.param.name); });

struct LinesCase {
    const char* name;
    ModemLines before;
    ModemLines after;
    uint32_t expected;
};

// Unlike the counter tables, only a ring that starts is reported here: RingEnds expects 0, while
// the carrier is reported in both directions.
class ModemBitsTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(ModemBitsTest, ReportsCarrierChangeAndRingStart) {
    EXPECT_EQ(ModemBitsFromLines(GetParam().before, GetParam().after), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ModemBitsTest,
    ::testing::Values(LinesCase{"Unchanged", {true, true}, {true, true}, 0},
                      LinesCase{"CarrierUp", {}, {.carrier = true}, MODEM_EVENT_CARRIER},
                      LinesCase{"CarrierDown", {.carrier = true}, {}, MODEM_EVENT_CARRIER},
                      LinesCase{"RingStarts", {}, {.ring = true}, MODEM_EVENT_RING},
                      LinesCase{"RingEnds", {.ring = true}, {}, 0},
                      LinesCase{"Both", {}, {true, true}, MODEM_EVENT_CARRIER | MODEM_EVENT_RING}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace quill::comm
