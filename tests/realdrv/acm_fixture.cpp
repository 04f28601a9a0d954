#include "tests/realdrv/acm_fixture.h"

#include <system_error>

#include "tests/comm/testing_pty_line.h"
#include "tests/realdrv/gadget/cdc_acm_chip.h"

namespace quill::realdrv {

using comm::testing::Pattern;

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
    ASSERT_TRUE(WaitForDevice(kAcm.path)) << kAcm.path << " never appeared";
    comm.SetCommName(kAcm.path);
    device_->ClearReceived();
}

// A test that unplugged leaves the device plugged in for the next.
void AcmTest::TearDown() {
    comm.ClosePort();
    if (device_) device_->Plug();
}

::testing::AssertionResult AcmTest::DeviceToComponent(size_t count, size_t from) {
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

::testing::AssertionResult AcmTest::ComponentToDevice(size_t count, size_t from) {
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

}  // namespace quill::realdrv
