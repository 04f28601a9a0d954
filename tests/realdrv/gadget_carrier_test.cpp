// Carrier loss on each emulated chip: cdc_acm and ch341 hang the tty up
// when DCD drops without CLOCAL, so the component keeps CLOCAL and the
// session goes on (cp210x only reports the drop when its lines are polled).
#include <gtest/gtest.h>

#include "tests/comm/testing_pty_line.h"
#include "tests/realdrv/gadget_chips.h"

namespace quill::realdrv {
namespace {

using comm::testing::EventKind;
using comm::testing::OpenFailure;
using comm::testing::PumpUntil;

template <class Chip>
class GadgetCarrierTest : public GadgetTest<Chip> {};
TYPED_TEST_SUITE(GadgetCarrierTest, GadgetChips, ChipNames);

TYPED_TEST(GadgetCarrierTest, CarrierLossLeavesTheSessionOpenAndDataFlowing) {
    auto& port = this->comm;
    auto& events = this->log;
    ASSERT_EQ(OpenFailure(port), "");
    ASSERT_TRUE(this->DeviceToComponent(100, 0));
    this->Device().Raise({.carrier = true});
    ASSERT_TRUE(PumpUntil(port, [&] { return events.Count(EventKind::ModemChange) == 1; }));
    this->Device().Raise({});
    ASSERT_TRUE(PumpUntil(port, [&] { return events.Count(EventKind::ModemChange) == 2; }));
    EXPECT_TRUE(this->DeviceToComponent(5000, 7));
    EXPECT_TRUE(this->ComponentToDevice(5000, 9));
    EXPECT_EQ(events.Count(EventKind::Hangup), 0u);
    EXPECT_TRUE(port.IsOpen());
}

}  // namespace
}  // namespace quill::realdrv
