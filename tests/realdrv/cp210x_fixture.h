// The emulated CP2102 under the kernel's cp210x, one per test suite, and a
// component on its tty. The tty is a ttyUSB node whose number depends on
// what else is plugged in (the FTDI adapter), so it is looked up by driver.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "comm/comm.h"
#include "tests/comm/testing_events.h"
#include "tests/realdrv/gadget/emulated_device.h"
#include "tests/realdrv/guest_ports.h"

namespace quill::realdrv {

// The /dev path of the tty cp210x has bound, or "" while it has none.
std::string Cp210xTty();

class Cp210xTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static gadget::EmulatedDevice& Device() { return *device_; }
    ::testing::AssertionResult DeviceToComponent(size_t count, size_t from);
    ::testing::AssertionResult ComponentToDevice(size_t count, size_t from);

    comm::TComm comm;
    comm::testing::EventLog log{comm};
    std::string path;

private:
    static std::unique_ptr<gadget::EmulatedDevice> device_;
    static std::string startFailure_;
};

}  // namespace quill::realdrv
