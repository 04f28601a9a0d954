/*
 * Starts one emulated device per chip type for the whole suite and shares it through static
 * members, so the kernel binds the chip only once. Each test waits for the chip's tty by vendor
 * and product, points its component there, and closes and re-plugs at the end. The member
 * definitions live here rather than in the header, so each chip the suites run on is instantiated
 * at the bottom.
 */
#include "tests/realdrv/gadget_fixture.h"

#include <system_error>

#include "tests/realdrv/device_transfer.h"
#include "tests/realdrv/gadget/cdc_acm_chip.h"
#include "tests/realdrv/gadget/ch341_chip.h"
#include "tests/realdrv/gadget/cp210x_chip.h"
#include "tests/realdrv/gadget/pl2303_chip.h"
#include "tests/realdrv/usb_tty.h"

namespace quill::realdrv {

template <class Chip>
void GadgetTest<Chip>::SetUpTestSuite() {
    try {
        device_ = std::make_unique<gadget::EmulatedDevice>(NameOf(static_cast<Chip*>(nullptr)),
                                                           std::make_unique<Chip>());
    } catch (const std::system_error& e) {
        // device_ stays null, and SetUp then fails every test of the suite with this message
        // instead of the suite aborting.
        startFailure_ = e.what();
    }
}

template <class Chip>
void GadgetTest<Chip>::TearDownTestSuite() {
    device_.reset();
}

template <class Chip>
std::string GadgetTest<Chip>::WaitForTty() {
    // A fresh Chip is built only to read its ids; the emulated device holds its own instance.
    const Chip chip;
    return WaitForUsbTty(chip.Vendor(), chip.Product(), 30s);
}

template <class Chip>
void GadgetTest<Chip>::SetUp() {
    ASSERT_TRUE(device_) << "the emulator did not start: " << startFailure_;
    const std::string tty = WaitForTty();
    ASSERT_NE(tty, "") << "the chip's tty never appeared";
    comm.SetCommName(tty);
    // Drops what earlier tests sent to the device, so ComponentToDevice compares only this test's
    // bytes.
    device_->ClearReceived();
}

// A test that unplugged leaves the device plugged in for the next.
template <class Chip>
void GadgetTest<Chip>::TearDown() {
    comm.ClosePort();
    // The check covers a suite whose emulator never started.
    if (device_) device_->Plug();
}

template <class Chip>
::testing::AssertionResult GadgetTest<Chip>::DeviceToComponent(size_t count, size_t from) {
    return realdrv::DeviceToComponent(*device_, comm, log, count, from);
}

template <class Chip>
::testing::AssertionResult GadgetTest<Chip>::ComponentToDevice(size_t count, size_t from) {
    return realdrv::ComponentToDevice(*device_, comm, count, from);
}

// Instantiated explicitly because the definitions are in this file; a chip not listed here would
// fail to link.
template class GadgetTest<gadget::CdcAcmChip>;
template class GadgetTest<gadget::Ch341Chip>;
template class GadgetTest<gadget::Cp210xChip>;
template class GadgetTest<gadget::Pl2303Chip>;

}  // namespace quill::realdrv
