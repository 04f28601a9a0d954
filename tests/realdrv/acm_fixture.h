// The emulated CDC-ACM modem under the kernel's cdc_acm, one per test
// suite (binding takes a moment), and a component on its tty.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "comm/comm.h"
#include "tests/comm/testing_events.h"
#include "tests/realdrv/gadget/emulated_device.h"
#include "tests/realdrv/guest_ports.h"

namespace quill::realdrv {

class AcmTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static gadget::EmulatedDevice& Device() { return *device_; }
    // Sends `count` pattern bytes from the device and pumps until they
    // have come; true when they came whole and in order.
    ::testing::AssertionResult DeviceToComponent(size_t count, size_t from);
    // Writes `count` pattern bytes through the component; true when the
    // device got exactly those.
    ::testing::AssertionResult ComponentToDevice(size_t count, size_t from);

    comm::TComm comm;
    comm::testing::EventLog log{comm};

private:
    static std::unique_ptr<gadget::EmulatedDevice> device_;
    static std::string startFailure_;
};

}  // namespace quill::realdrv
