/*
 * Helpers for tests on the guest's real ports. They wait until a device node opens, work out the
 * rate a UART really runs at, and read the process's resident memory. They also move pattern bytes
 * between the component and the host's far end through the control line, and pump until events
 * stop arriving.
 */
#include "tests/realdrv/guest_ports.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <fstream>

#include "comm/unique_fd.h"
#include "tests/comm/testing_pty_line.h"
#include "tests/realdrv/guest_link.h"

namespace quill::realdrv {

using comm::testing::Pattern;

bool WaitForDevice(const std::string& path, std::chrono::milliseconds limit) {
    return comm::testing::Eventually(
        [&] {
            // O_NONBLOCK keeps the open from waiting for carrier; each attempt's descriptor closes
            // when the lambda returns.
            comm::UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
            return static_cast<bool>(fd);
        },
        limit);
}

uint32_t UartLineRate(int fd, uint32_t rate) {
    serial_struct info{};
    if (::ioctl(fd, TIOCGSERIAL, &info) != 0 || info.baud_base <= 0 || rate == 0) return 0;
    const uint32_t base = static_cast<uint32_t>(info.baud_base);
    // Rounds to the nearest divisor: base 115200 and rate 100000 give (115200+50000)/100000 = 1,
    // so 115200. A rate above twice the base, such as 300000, gives divisor 0 and returns 0.
    const uint32_t divisor = (base + rate / 2) / rate;
    return divisor == 0 ? 0 : base / divisor;
}

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        // The value follows on the same line, in kB; -1 when no VmRSS line is found.
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
    }
    return -1;
}

::testing::AssertionResult ReceiveFromHost(comm::TComm& comm, comm::testing::EventLog& log,
                                           const GuestPort& port, size_t count, size_t from) {
    // Only bytes logged after this point count toward this request.
    const size_t before = log.Received().size();
    const std::string reply = HostLink::Get().Ask(
        "send " + std::string(port.end) + " " + std::to_string(count) + " " + std::to_string(from));
    if (!reply.starts_with("ok")) return ::testing::AssertionFailure() << "host: " << reply;
    const bool all = comm::testing::PumpUntil(
        comm, [&] { return log.Received().size() >= before + count; }, 60s);
    const auto received = log.Received();
    // Taken before the success check, so a shortfall reports how many did come.
    const std::vector<uint8_t> got(received.begin() + static_cast<long>(before), received.end());
    if (!all) return ::testing::AssertionFailure() << "got " << got.size() << " of " << count;
    if (got != Pattern(count, from)) return ::testing::AssertionFailure() << "out of order";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SendToHost(comm::TComm& comm, const GuestPort& port, size_t count,
                                      size_t from, size_t chunk) {
    const auto bytes = Pattern(count, from);
    for (size_t at = 0; at < count; at += chunk) {
        // With count 5000 and chunk 2048, the writes carry 2048, 2048 and 904 bytes.
        const auto n = static_cast<uint16_t>(std::min(chunk, count - at));
        if (!comm.WritePortData(bytes.data() + at, n)) {
            return ::testing::AssertionFailure() << "write request refused at " << at;
        }
    }
    const std::string reply =
        HostLink::Get().Ask("expect " + std::string(port.end) + " " + std::to_string(count) + " " +
                                std::to_string(from % 251) + " 60000",
                            70s);
    if (!reply.starts_with("ok")) return ::testing::AssertionFailure() << "host: " << reply;
    return ::testing::AssertionSuccess();
}

// Returns true once a whole window passes with no new event. It returns false if events keep
// arriving for 30 s.
bool PumpUntilQuiet(comm::TComm& comm, comm::testing::EventLog& log,
                    std::chrono::milliseconds window) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
        const size_t before = log.Events().size();
        comm::testing::PumpUntil(
            comm, [&] { return log.Events().size() != before; }, window);
        if (log.Events().size() == before) return true;
    }
    return false;
}

}  // namespace quill::realdrv
