// Scratch directories, environment and deadline-bound reads for the tests.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/comm/testing_pty_line.h"
#include "tests/comm/testing_temp_dir.h"

namespace quill::vport::testing {

using Clock = std::chrono::steady_clock;

constexpr auto kDeadline = std::chrono::seconds(10);

using ScratchDir = comm::testing::TempDir;
using comm::testing::ScopedEnv;
using comm::testing::WaitReadable;

// Reads until `size` bytes came, the deadline passed or the other end closed.
inline std::string ReadBytes(int fd, std::size_t size) {
    const std::vector<std::uint8_t> got = comm::testing::ReadUpTo(fd, size, kDeadline);
    return {got.begin(), got.end()};
}

}  // namespace quill::vport::testing
