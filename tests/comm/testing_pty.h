// A pseudo-terminal for device tests, from the one pty library
// (testing_pty_line.h): its header leaves <termios.h> out, so that the
// kernel's own flags can be used alongside.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "comm/posix_port.h"
#include "comm/unique_fd.h"
#include "tests/comm/testing_pty_line.h"

namespace quill::comm::testing {

constexpr auto kDeadline = std::chrono::seconds(5);

// Reads from the device until `size` bytes have come or the deadline passed.
inline std::string ReadRaw(PortDevice& device, size_t size) {
    std::string got;
    const auto until = Clock::now() + kDeadline;
    while (got.size() < size && WaitReadable(device.PollFd(), until)) {
        uint8_t buf[256];
        const IoResult r = device.Read(buf);
        if (r.status != IoStatus::Ok && r.status != IoStatus::WouldBlock) break;
        got.append(buf, buf + r.count);
    }
    return got;
}

inline std::string ReadMaster(int fd, size_t size) {
    const std::vector<uint8_t> got = ReadUpTo(fd, size, kDeadline);
    return {got.begin(), got.end()};
}

inline void WriteAll(int fd, const std::string& bytes) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    ASSERT_TRUE(WriteAllWithin(fd, {data, bytes.size()}, kDeadline));
}

// Opens a pty (raw, its master non-blocking) and names its device end.
inline void OpenPtyMaster(UniqueFd& master, std::string& devicePath) {
    PtyLine line;
    devicePath = line.SlavePath();
    master = line.TakeMaster();
    ASSERT_TRUE(master);
}

// The master end stays with the test; the device under test opens the other.
class PtyPortTest : public ::testing::Test {
protected:
    void SetUp() override { OpenPtyMaster(master_, path_); }

    std::unique_ptr<PortDevice> Open(OpenError expected = OpenError::None) {
        OpenError error = OpenError::None;
        auto device = opener_.Open(path_, error);
        EXPECT_EQ(error, expected);
        EXPECT_EQ(device != nullptr, expected == OpenError::None);
        return device;
    }

    UniqueFd master_;
    std::string path_;
    PosixPortOpener opener_;
};

}  // namespace quill::comm::testing
