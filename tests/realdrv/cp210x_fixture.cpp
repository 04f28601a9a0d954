/*
 * Runs one emulated CP210x device for the whole suite and points each test's component at the
 * ttyUSB node that the kernel's cp210x driver binds to it. SetUpTestSuite builds the device once
 * and keeps any start error as text rather than throwing, so each SetUp can fail with that reason.
 * SetUp then waits for the tty, gives its path to the component and clears what the device
 * received before. The two transfer helpers forward to the shared device.
 */
#include "tests/realdrv/cp210x_fixture.h"

#include <filesystem>
#include <system_error>

#include "tests/realdrv/device_transfer.h"
#include "tests/realdrv/gadget/cp210x_chip.h"

namespace quill::realdrv {

std::unique_ptr<gadget::EmulatedDevice> Cp210xTest::device_;
std::string Cp210xTest::startFailure_;

// Returns the first ttyUSB entry under the driver's sysfs directory. It returns empty when nothing
// is bound yet, or when the directory can't be read, because the error_code overload ends the loop
// instead of throwing.
std::string Cp210xTty() {
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator("/sys/bus/usb-serial/drivers/cp210x", error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("ttyUSB")) return "/dev/" + name;
    }
    return "";
}

void Cp210xTest::SetUpTestSuite() {
    try {
        device_ = std::make_unique<gadget::EmulatedDevice>("cp210x",
                                                           std::make_unique<gadget::Cp210xChip>());
    } catch (const std::system_error& e) {
        startFailure_ = e.what();
    }
}

void Cp210xTest::TearDownTestSuite() { device_.reset(); }

void Cp210xTest::SetUp() {
    ASSERT_TRUE(device_) << "the emulator did not start: " << startFailure_;
    ASSERT_TRUE(comm::testing::Eventually([&] { return !(path = Cp210xTty()).empty(); }, 30s))
        << "cp210x bound no tty";
    ASSERT_TRUE(WaitForDevice(path)) << path << " never appeared";
    comm.SetCommName(path);
    device_->ClearReceived();
}

void Cp210xTest::TearDown() { comm.ClosePort(); }

::testing::AssertionResult Cp210xTest::DeviceToComponent(size_t count, size_t from) {
    return realdrv::DeviceToComponent(*device_, comm, log, count, from);
}

::testing::AssertionResult Cp210xTest::ComponentToDevice(size_t count, size_t from) {
    return realdrv::ComponentToDevice(*device_, comm, count, from);
}

}  // namespace quill::realdrv
