// An emulated USB-serial chip under its kernel driver, one per test suite
// (binding takes a moment), and a component on its tty.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "comm/comm.h"
#include "tests/comm/testing_events.h"
#include "tests/realdrv/gadget/emulated_device.h"
#include "tests/realdrv/guest_ports.h"

namespace quill::realdrv {

namespace gadget {
class CdcAcmChip;
class Ch341Chip;
class Cp210xChip;
class Pl2303Chip;
}  // namespace gadget

// Each chip's gadget name in configfs, and its tests' name.
inline const char* NameOf(const gadget::CdcAcmChip*) { return "acm"; }
inline const char* NameOf(const gadget::Ch341Chip*) { return "ch341"; }
inline const char* NameOf(const gadget::Cp210xChip*) { return "cp210x"; }
inline const char* NameOf(const gadget::Pl2303Chip*) { return "pl2303"; }

template <class Chip>
class GadgetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static gadget::EmulatedDevice& Device() { return *device_; }
    // The chip's tty, found again after a re-plug; "" if it never came.
    static std::string WaitForTty();
    // Sends `count` pattern bytes from the device and pumps until they
    // have come; true when they came whole and in order.
    ::testing::AssertionResult DeviceToComponent(size_t count, size_t from);
    // Writes `count` pattern bytes through the component; true when the
    // device got exactly those.
    ::testing::AssertionResult ComponentToDevice(size_t count, size_t from);

    comm::TComm comm;
    comm::testing::EventLog log{comm};

private:
    static inline std::unique_ptr<gadget::EmulatedDevice> device_;
    static inline std::string startFailure_;
};

}  // namespace quill::realdrv
