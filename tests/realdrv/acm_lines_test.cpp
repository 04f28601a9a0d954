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

#include "tests/realdrv/acm_fixture.h"
#include "tests/realdrv/signal_rows.h"

namespace quill::realdrv {
namespace {

const SignalRow kRows[] = {
    {"ring", {}},
    {"carrier", {{{.carrier = true}, {kCarrierEvent}}, {{}, {kCarrierEvent}}}},
    {"dsr", {{{.dsr = true}, {}}, {{}, {}}}},
    {"break", {{{.brk = true}, {ErrorEvent(comm::CE_BREAK)}}, {{}, {}}}},
    {"framing", {{{.framing = true}, {ErrorEvent(comm::CE_FRAME)}}}},
    {"parity", {{{.parity = true}, {ErrorEvent(comm::CE_RXPARITY)}}}},
    {"overrun", {{{.overrun = true}, {ErrorEvent(comm::CE_OVERRUN)}}}},
    {"framing+parity",
     {{{.framing = true, .parity = true}, {ErrorEvent(comm::CE_FRAME | comm::CE_RXPARITY)}}}},
    {"break+ring",
     {{{.ring = true, .brk = true}, {ErrorEvent(comm::CE_BREAK), kRingEvent}}, {{}, {}}}},
};

class AcmSignalTest : public SignalTest<gadget::CdcAcmChip> {};

TEST_P(AcmSignalTest, EachReportGivesItsEventsAndNoData) { RunRow("acm"); }

INSTANTIATE_TEST_SUITE_P(Reports, AcmSignalTest, ::testing::ValuesIn(kRows), SignalRowName);

}  // namespace
}  // namespace quill::realdrv
