// Data between an emulated device and the component on its tty, checked
// whole and in order.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

#include "comm/comm.h"
#include "tests/comm/testing_events.h"
#include "tests/realdrv/gadget/emulated_device.h"

namespace quill::realdrv {

// Sends `count` pattern bytes from the device and pumps until they have
// come; true when they came whole and in order.
::testing::AssertionResult DeviceToComponent(gadget::EmulatedDevice& device, comm::TComm& comm,
                                             const comm::testing::EventLog& log, size_t count,
                                             size_t from);
// Writes `count` pattern bytes through the component; true when the device
// got exactly those.
::testing::AssertionResult ComponentToDevice(gadget::EmulatedDevice& device, comm::TComm& comm,
                                             size_t count, size_t from);

}  // namespace quill::realdrv
