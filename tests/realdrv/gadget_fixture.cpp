#include "tests/realdrv/gadget_fixture.h"

#include <system_error>

#include "tests/comm/testing_pty_line.h"
#include "tests/realdrv/gadget/cdc_acm_chip.h"
#include "tests/realdrv/gadget/ch341_chip.h"
#include "tests/realdrv/usb_tty.h"

namespace quill::realdrv {
namespace {

using comm::testing::Pattern;

// The gadget's name in configfs.
const char* NameOf(const gadget::CdcAcmChip*) { return "acm"; }
const char* NameOf(const gadget::Ch341Chip*) { return "ch341"; }

}  // namespace

template <class Chip>
void GadgetTest<Chip>::SetUpTestSuite() {
    try {
        device_ = std::make_unique<gadget::EmulatedDevice>(NameOf(static_cast<Chip*>(nullptr)),
                                                           std::make_unique<Chip>());
    } catch (const std::system_error& e) {
        startFailure_ = e.what();
    }
}

template <class Chip>
void GadgetTest<Chip>::TearDownTestSuite() {
    device_.reset();
}

template <class Chip>
std::string GadgetTest<Chip>::WaitForTty() {
    const Chip chip;
    return WaitForUsbTty(chip.Vendor(), chip.Product(), 30s);
}

template <class Chip>
void GadgetTest<Chip>::SetUp() {
    ASSERT_TRUE(device_) << "the emulator did not start: " << startFailure_;
    const std::string tty = WaitForTty();
    ASSERT_NE(tty, "") << "the chip's tty never appeared";
    comm.SetCommName(tty);
    device_->ClearReceived();
}

// A test that unplugged leaves the device plugged in for the next.
template <class Chip>
void GadgetTest<Chip>::TearDown() {
    comm.ClosePort();
    if (device_) device_->Plug();
}

template <class Chip>
::testing::AssertionResult GadgetTest<Chip>::DeviceToComponent(size_t count, size_t from) {
    const size_t before = log.Received().size();
    const auto bytes = Pattern(count, from);
    device_->Send(bytes);
    const bool all = comm::testing::PumpUntil(
        comm, [&] { return log.Received().size() >= before + count; }, 60s);
    const auto received = log.Received();
    const std::vector<uint8_t> got(received.begin() + static_cast<long>(before), received.end());
    if (!all) return ::testing::AssertionFailure() << "got " << got.size() << " of " << count;
    if (got != bytes) return ::testing::AssertionFailure() << "out of order";
    return ::testing::AssertionSuccess();
}

template <class Chip>
::testing::AssertionResult GadgetTest<Chip>::ComponentToDevice(size_t count, size_t from) {
    device_->ClearReceived();
    const auto bytes = Pattern(count, from);
    constexpr size_t kChunk = 1000;
    for (size_t at = 0; at < count; at += kChunk) {
        const auto n = static_cast<uint16_t>(std::min(kChunk, count - at));
        if (!comm.WritePortData(bytes.data() + at, n)) {
            return ::testing::AssertionFailure() << "write request refused at " << at;
        }
    }
    const bool all =
        comm::testing::Eventually([&] { return device_->Received().size() >= count; }, 60s);
    const auto got = device_->Received();
    if (!all)
        return ::testing::AssertionFailure() << "device got " << got.size() << " of " << count;
    if (got != bytes) return ::testing::AssertionFailure() << "out of order";
    return ::testing::AssertionSuccess();
}

template class GadgetTest<gadget::CdcAcmChip>;
template class GadgetTest<gadget::Ch341Chip>;

}  // namespace quill::realdrv
