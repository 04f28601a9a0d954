/*
 * Creates a pseudo-terminal pair for tests and provides deadline-bound reads and writes on any
 * descriptor. PtyLine opens the pair, drops the slave but keeps its path, and sets the master to
 * raw, non-blocking mode. Send and Receive only forward to WriteAllWithin and ReadUpTo on the
 * master. Both loop on poll with the milliseconds that MsLeft computes, so they end by the
 * deadline whether the descriptor blocks or not.
 */
#include "tests/comm/testing_pty_line.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace quill::comm::testing {
namespace {

int MsLeft(Clock::time_point deadline) {
    // Rounding up makes 0.3 ms left wait 1 ms instead of 0; a passed deadline gives 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

PtyLine::PtyLine() {
    int master = -1;
    int slave = -1;
    char name[128] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        throw std::runtime_error("openpty failed");
    }
    master_.reset(master);
    // The component is to be the slave's only user, as with a real port.
    ::close(slave);
    slavePath_ = name;
    // Raw mode passes bytes through untouched, and O_NONBLOCK makes a full master return EAGAIN
    // instead of blocking the test.
    termios raw{};
    ::tcgetattr(master, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(master, TCSANOW, &raw);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
}

bool PtyLine::Send(const std::vector<uint8_t>& data, std::chrono::milliseconds limit) {
    return WriteAllWithin(master_.get(), data, limit);
}

std::vector<uint8_t> PtyLine::Receive(size_t count, std::chrono::milliseconds limit) {
    return ReadUpTo(master_.get(), count, limit);
}

bool PtyLine::QuietFor(std::chrono::milliseconds window) {
    pollfd p{master_.get(), POLLIN, 0};
    // False both when data arrives and when poll fails; only a plain timeout counts as quiet.
    return ::poll(&p, 1, static_cast<int>(window.count())) == 0;
}

std::vector<uint8_t> Pattern(size_t size, size_t from) {
    std::vector<uint8_t> bytes(size);
    // Example: from 250 and size 3 give 250, 0, 1, so any stretch continues the same cycle.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((from + i) % 251);
    return bytes;
}

bool WaitReadable(int fd, Clock::time_point until) {
    while (true) {
        const int left = MsLeft(until);
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        // poll also reports hang-up and error as ready, so a closed end counts as readable; a
        // timeout or EINTR loops and recomputes what is left.
        if (::poll(&p, 1, left) > 0) return true;
    }
}

std::vector<uint8_t> ReadUpTo(int fd, size_t count, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    std::vector<uint8_t> got;
    uint8_t chunk[4096];
    // Waits first, so that a blocking descriptor never blocks in read.
    while (got.size() < count && WaitReadable(fd, deadline)) {
        // The read size is capped at what is still missing, so bytes beyond `count` stay in the
        // descriptor.
        const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, count - got.size()));
        if (n > 0) {
            got.insert(got.end(), chunk, chunk + n);
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            break;
        }
    }
    return got;
}

bool WriteAllWithin(int fd, std::span<const uint8_t> bytes, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes = bytes.subspan(static_cast<size_t>(n));
            continue;
        }
        // A zero-byte write also falls through to waiting for room.
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        pollfd p{fd, POLLOUT, 0};
        // Zero means the deadline passed with no room; a poll error or hang-up loops, and the next
        // write then reports its own error.
        if (::poll(&p, 1, MsLeft(deadline)) == 0) return false;
    }
    return true;
}

}  // namespace quill::comm::testing
