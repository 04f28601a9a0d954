// A pseudo-terminal flooded from a thread of its own, and the raw read loop
// that every receive figure is compared with.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "comm/unique_fd.h"

namespace quill::bench {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

struct Pty {
    comm::UniqueFd master;
    std::string path;
};

inline Pty MakePty() {
    Pty pty;
    pty.master.reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    ::grantpt(pty.master.get());
    ::unlockpt(pty.master.get());
    char name[128] = {};
    ::ptsname_r(pty.master.get(), name, sizeof name);
    pty.path = name;
    return pty;
}

// Writes the repeating counter 00..FF to the master as fast as it takes it,
// so that the reader can tell a lost or reordered byte.
class Flooder {
public:
    explicit Flooder(int master) : master_(master), thread_([this] { Run(); }) {}
    ~Flooder() {
        stop_ = true;
        thread_.join();
    }
    uint64_t Written() const { return written_; }

private:
    void Run() {
        uint8_t chunk[4096];
        for (size_t i = 0; i < sizeof chunk; ++i) chunk[i] = static_cast<uint8_t>(i);
        size_t offset = 0;  // position in the counter sequence
        while (!stop_) {
            pollfd p{master_, POLLOUT, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = ::write(master_, chunk + offset % 256, sizeof chunk - 256);
            if (n > 0) {
                offset += static_cast<size_t>(n);
                written_ += static_cast<uint64_t>(n);
            }
        }
    }

    int master_;
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> written_{0};
    std::thread thread_;
};

// Checks the counter sequence and counts bytes.
struct SequenceCheck {
    uint64_t bytes = 0;
    uint64_t errors = 0;
    uint8_t next = 0;
    void Take(const uint8_t* data, size_t n) {
        for (size_t i = 0; i < n; ++i, ++next)
            if (data[i] != next) {
                ++errors;
                next = data[i];
            }
        bytes += n;
    }
};

// Bytes per second a plain poll + read(2048) loop takes from a flooded pty.
inline double RawReadRate(Seconds duration) {
    Pty pty = MakePty();
    comm::UniqueFd slave(::open(pty.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    termios t{};
    ::tcgetattr(slave.get(), &t);
    ::cfmakeraw(&t);
    ::tcsetattr(slave.get(), TCSANOW, &t);
    SequenceCheck check;
    Flooder flood(pty.master.get());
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
