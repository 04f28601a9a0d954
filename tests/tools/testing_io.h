// Scratch directories, environment and deadline-bound reads for the tests.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>

#include "tests/comm/testing_temp_dir.h"

namespace quill::vport::testing {

using Clock = std::chrono::steady_clock;

constexpr auto kDeadline = std::chrono::seconds(10);

using ScratchDir = comm::testing::TempDir;
using comm::testing::ScopedEnv;

inline bool WaitReadable(int fd, Clock::time_point until) {
    while (true) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) > 0) return true;
    }
}

// Reads until `size` bytes came, the deadline passed or the other end closed.
inline std::string ReadBytes(int fd, std::size_t size) {
    std::string got;
    const auto until = Clock::now() + kDeadline;
    while (got.size() < size && WaitReadable(fd, until)) {
        char buf[4096];
        const ssize_t n = ::read(fd, buf, std::min(sizeof buf, size - got.size()));
        if (n < 0 && errno == EAGAIN) continue;
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
}

}  // namespace quill::vport::testing
