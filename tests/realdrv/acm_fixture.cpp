/*
 * Starts one emulated CDC-ACM device for the whole suite and, before each test, waits for its tty
 * and points comm at it. A failed start is kept as text, so each test then fails with that message
 * instead of the suite stopping. The two transfer methods pass the shared device to the helpers of
 * the same name.
 */
#include "tests/realdrv/acm_fixture.h"

#include <system_error>

#include "tests/realdrv/device_transfer.h"
#include "tests/realdrv/gadget/cdc_acm_chip.h"

namespace quill::realdrv {

// Shared by every test of the suite. It stays null when the emulator failed to start.
std::unique_ptr<gadget::EmulatedDevice> AcmTest::device_;
std::string AcmTest::startFailure_;

void AcmTest::SetUpTestSuite() {
    try {
        device_ =
            std::make_unique<gadget::EmulatedDevice>("acm", std::make_unique<gadget::CdcAcmChip>());
    } catch (const std::system_error& e) {
        startFailure_ = e.what();
    }
}

void AcmTest::TearDownTestSuite() { device_.reset(); }

void AcmTest::SetUp() {
    ASSERT_TRUE(device_) << "the emulator did not start: " << startFailure_;
    // The tty can still be missing after an earlier test unplugged and replugged the device.
    ASSERT_TRUE(WaitForDevice(kAcm.path)) << kAcm.path << " never appeared";
    comm.SetCommName(kAcm.path);
    // Without this, bytes sent by an earlier test would count as this test's data.
    device_->ClearReceived();
}

// A test that unplugged leaves the device plugged in for the next.
void AcmTest::TearDown() {
    // The port is closed before the device is plugged back in.
    comm.ClosePort();
    if (device_) device_->Plug();
}

::testing::AssertionResult AcmTest::DeviceToComponent(size_t count, size_t from) {
    return realdrv::DeviceToComponent(*device_, comm, log, count, from);
}

::testing::AssertionResult AcmTest::ComponentToDevice(size_t count, size_t from) {
    return realdrv::ComponentToDevice(*device_, comm, count, from);
}

}  // namespace quill::realdrv
