// A pseudo-terminal pair standing in for a serial line: the component opens
// the slave by its path, the test plays the far end on the master. Also the
// deadline-bound reads and writes on any descriptor that tests and benches
// use. No gtest and no <termios.h> here: benches include it too.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "comm/unique_fd.h"

namespace quill::comm::testing {

using Clock = std::chrono::steady_clock;

class PtyLine {
public:
    PtyLine();  // throws std::runtime_error when no pty can be had

    const std::string& SlavePath() const { return slavePath_; }
    int Master() const { return master_.get(); }
    // The far end goes away, as an unplugged adapter.
    void CloseMaster() { master_.reset(); }
    // Hands the master end over; the line no longer holds it.
    UniqueFd TakeMaster() { return std::move(master_); }

    // Writes all bytes, waiting for room up to the deadline.
    bool Send(const std::vector<uint8_t>& data,
              std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Reads until `count` bytes have come or the deadline passes.
    std::vector<uint8_t> Receive(size_t count,
                                 std::chrono::milliseconds limit = std::chrono::seconds(10));
    // True when nothing arrives for the whole window: a check that
    // something does not happen has to watch for a while.
    bool QuietFor(std::chrono::milliseconds window);

private:
    UniqueFd master_;
    std::string slavePath_;
};

// A recognisable byte pattern: position i holds (from + i) modulo 251.
std::vector<uint8_t> Pattern(size_t size, size_t from = 0);

// True once `fd` is readable (or at its end); false when the deadline passed.
bool WaitReadable(int fd, Clock::time_point until);
// Reads until `count` bytes came, the deadline passed or the other end went
// away; never more than `count`, so that the rest stays for the next read.
std::vector<uint8_t> ReadUpTo(int fd, size_t count, std::chrono::milliseconds limit);
// Writes all bytes, waiting for room up to the deadline; false when it could not.
bool WriteAllWithin(int fd, std::span<const uint8_t> bytes, std::chrono::milliseconds limit);

}  // namespace quill::comm::testing
