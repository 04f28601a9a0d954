// Each emulated chip unplugged and plugged back, first as itself, then as
// another adapter of its kind (another serial number): the port's device is
// found again, and the component reopens on it with its settings, only when
// it is the same device, whatever tty number it came back as.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/reconnect/device_identity.h"
#include "tests/comm/testing_pty_line.h"
#include "tests/realdrv/gadget_chips.h"

namespace quill::realdrv {
namespace {

using comm::testing::EventKind;
using comm::testing::OpenFailure;
using comm::testing::PumpUntil;
using reconnect::DeviceIdentity;

struct Replug {
    const char* what;
    const char* serial;  // the chip first comes with "0001"
    bool same;
};

constexpr Replug kReplugs[] = {{"plugged back as itself", "0001", true},
                               {"plugged back as another adapter", "0002", false}};

// sysfs and /dev as they are; the guest has no ports directory.
const reconnect::Roots kGuest{};

template <class Chip>
class GadgetReconnectTest : public GadgetTest<Chip> {};

TYPED_TEST_SUITE(GadgetReconnectTest, GadgetChips, ChipNames);

TYPED_TEST(GadgetReconnectTest, TheSameDeviceIsFoundAndReopensAnotherIsNot) {
    comm::TComm& port = this->comm;
    gadget::EmulatedDevice& device = this->Device();
    constexpr uint32_t kRate = 57600;
    port.SetBaudRate(kRate);
    ASSERT_EQ(OpenFailure(port), "");
    // The line as the driver sets it for these settings (ch341's divisor
    // makes 57692 of it).
    std::optional<gadget::LineCoding> line;
    ASSERT_TRUE(
        comm::testing::Eventually([&] { return (line = device.Host().coding).has_value(); }));
    ASSERT_NEAR(line->rate, kRate, kRate / 100);
    // Each row starts with the port open: the second on the reopened one.
    for (const Replug& row : kReplugs) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(port.IsOpen());
        const std::optional<DeviceIdentity> identity =
            reconnect::TakeIdentity(port.CommName(), kGuest);
        ASSERT_TRUE(identity);
        // udev's by-id name would not exist here: sysfs alone tells it.
        EXPECT_EQ(identity->kind, DeviceIdentity::Kind::Serial);

        const size_t hangups = this->log.Count(EventKind::Hangup);
        ASSERT_TRUE(device.Unplug());
        EXPECT_TRUE(PumpUntil(
            port, [&] { return this->log.Count(EventKind::Hangup) == hangups + 2; }, 20s));
        port.ClosePort();
        comm::testing::DrainAll(port);
        EXPECT_TRUE(comm::testing::Eventually(
            [&] { return !reconnect::FindDevice(*identity, kGuest); }, 20s))
            << "found while unplugged";

        ASSERT_TRUE(device.SetSerial(row.serial));
        ASSERT_TRUE(device.Plug());
        const std::string tty = this->WaitForTty();
        ASSERT_NE(tty, "") << "no tty came back";
        const std::optional<std::string> found = reconnect::FindDevice(*identity, kGuest);
        if (!row.same) {
            EXPECT_EQ(found, std::nullopt) << "another adapter is at " << tty;
            continue;
        }
        ASSERT_EQ(found, tty);
        const int codings = device.Host().codingsSet;
        port.SetCommName(*found);
        ASSERT_EQ(OpenFailure(port), "");
        // Set anew by this open, as before the removal.
        EXPECT_TRUE(comm::testing::Eventually([&] {
            const gadget::HostSettings host = device.Host();
            return host.codingsSet > codings && host.coding == line;
        }));
        EXPECT_TRUE(this->ComponentToDevice(2000, 11));
        EXPECT_TRUE(this->DeviceToComponent(2000, 13));
    }
}

}  // namespace
}  // namespace quill::realdrv
