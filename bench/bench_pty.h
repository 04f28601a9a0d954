// A pseudo-terminal flooded from a thread of its own (the tests' pty
// library), and the raw read loop that every receive figure is compared with.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>

#include "comm/unique_fd.h"
#include "tests/comm/testing_flood.h"
#include "tests/comm/testing_pty_line.h"

namespace quill::bench {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

using comm::testing::Flood;
using comm::testing::PtyLine;

// Checks the flood's running sequence (0..250 over and over) and counts bytes.
struct SequenceCheck {
    uint64_t bytes = 0;
    uint64_t errors = 0;
    unsigned next = 0;
    void Take(const uint8_t* data, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            if (data[i] != next) ++errors;
            next = (data[i] + 1u) % 251u;
        }
        bytes += n;
    }
};

// Bytes per second a plain poll + read(2048) loop takes from a flooded pty.
inline double RawReadRate(Seconds duration) {
    PtyLine pty;
    comm::UniqueFd slave(
        ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    termios t{};
    ::tcgetattr(slave.get(), &t);
    ::cfmakeraw(&t);
    ::tcsetattr(slave.get(), TCSANOW, &t);
    SequenceCheck check;
    Flood flood(pty);
    const auto start = Clock::now();
    uint8_t buffer[2048];
    while (Clock::now() - start < duration) {
        pollfd p{slave.get(), POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        const ssize_t n = ::read(slave.get(), buffer, sizeof buffer);
        if (n > 0) check.Take(buffer, static_cast<size_t>(n));
    }
    return static_cast<double>(check.bytes) / Seconds(Clock::now() - start).count();
}

}  // namespace quill::bench
