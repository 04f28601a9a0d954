// A pseudo-terminal for device tests, made through /dev/ptmx so that
// <termios.h> stays out and the kernel's own flags can be used alongside.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "comm/posix_port.h"
#include "comm/unique_fd.h"

namespace quill::comm::testing {

using Clock = std::chrono::steady_clock;

constexpr auto kDeadline = std::chrono::seconds(5);

inline bool WaitReadable(int fd, Clock::time_point until) {
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) > 0) return true;
    }
}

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
    std::string got;
    const auto until = Clock::now() + kDeadline;
    while (got.size() < size && WaitReadable(fd, until)) {
        char buf[256];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
    }
    return got;
}

inline void WriteAll(int fd, const std::string& bytes) {
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Opens a pty master and names its device end.
inline void OpenPtyMaster(UniqueFd& master, std::string& devicePath) {
    master.reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    ASSERT_TRUE(master);
    ASSERT_EQ(::grantpt(master.get()), 0);
    ASSERT_EQ(::unlockpt(master.get()), 0);
    char name[128];
    ASSERT_EQ(::ptsname_r(master.get(), name, sizeof name), 0);
    devicePath = name;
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
