// Line state the emulated CH341 reports (its 4-byte interrupt packet), as
// the component passes it on.
//
// What ch341 shows of each input line, and so what can be tested here:
//   carrier (DCD)  TIOCMGET and an edge: a carrier event; its loss hangs up
//                  only without CLOCAL, which the component keeps
//   ring           TIOCMGET and an edge: a ring event
//   DSR, CTS       TIOCMGET and an edge: the component has no event for them
//   counters       none: TIOCGICOUNT gives ENOTTY (no get_icount)
//   line errors    none: the chip reports no break, framing, parity or
//                  overrun, and its data carries no marks
// Without counters the component samples the lines: a ring event when the
// ring line comes on, and one event for lines that change together.
#include <gtest/gtest.h>

#include "tests/realdrv/ch341_fixture.h"
#include "tests/realdrv/signal_rows.h"

namespace quill::realdrv {
namespace {

class Ch341SignalTest : public SignalTest<gadget::Ch341Chip> {};

TEST_P(Ch341SignalTest, EachReportGivesItsEventsAndNoData) { RunRow("ch341"); }

INSTANTIATE_TEST_SUITE_P(Reports, Ch341SignalTest, ::testing::ValuesIn(LevelRows()), SignalRowName);

}  // namespace
}  // namespace quill::realdrv
