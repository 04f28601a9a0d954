/*
 * Moves pattern bytes between an emulated device and the component and checks that they arrive
 * whole and in order. The device-to-component check counts from the log's current length, so bytes
 * received earlier are ignored. The component-to-device check clears the device's record first,
 * writes in chunks, then polls the device.
 */
#include "tests/realdrv/device_transfer.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "tests/comm/testing_pty_line.h"

namespace quill::realdrv {

using namespace std::chrono_literals;
using comm::testing::Pattern;

::testing::AssertionResult DeviceToComponent(gadget::EmulatedDevice& device, comm::TComm& comm,
                                             const comm::testing::EventLog& log, size_t count,
                                             size_t from) {
    const size_t before = log.Received().size();
    const auto bytes = Pattern(count, from);
    device.Send(bytes);
    const bool all = comm::testing::PumpUntil(
        comm, [&] { return log.Received().size() >= before + count; }, 60s);
    const auto received = log.Received();
    // Only bytes after `before` are compared. A shortfall is reported ahead of an order mismatch,
    // so a timeout says how many bytes came.
    const std::vector<uint8_t> got(received.begin() + static_cast<long>(before), received.end());
    if (!all) return ::testing::AssertionFailure() << "got " << got.size() << " of " << count;
    if (got != bytes) return ::testing::AssertionFailure() << "out of order";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ComponentToDevice(gadget::EmulatedDevice& device, comm::TComm& comm,
                                             size_t count, size_t from) {
    device.ClearReceived();
    const auto bytes = Pattern(count, from);
    constexpr size_t kChunk = 1000;
    for (size_t at = 0; at < count; at += kChunk) {
        // Each chunk is at most 1000 bytes, so its length fits the uint16_t cast; e.g. 2500 bytes
        // go out as 1000, 1000 and 500.
        const auto n = static_cast<uint16_t>(std::min(kChunk, count - at));
        if (!comm.WritePortData(bytes.data() + at, n)) {
            return ::testing::AssertionFailure() << "write request refused at " << at;
        }
    }
    // Waits until at least `count` bytes arrive or 60 s pass. Any extra bytes then fail the
    // equality check below.
    const bool all =
        comm::testing::Eventually([&] { return device.Received().size() >= count; }, 60s);
    const auto got = device.Received();
    if (!all)
        return ::testing::AssertionFailure() << "device got " << got.size() << " of " << count;
    if (got != bytes) return ::testing::AssertionFailure() << "out of order";
    return ::testing::AssertionSuccess();
}

}  // namespace quill::realdrv
