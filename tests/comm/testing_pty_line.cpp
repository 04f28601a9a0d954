#include "tests/comm/testing_pty_line.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <span>
#include <stdexcept>

namespace quill::comm::testing {
namespace {

int MsLeft(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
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
    termios raw{};
    ::tcgetattr(master, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(master, TCSANOW, &raw);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
}

bool PtyLine::Send(const std::vector<uint8_t>& data, std::chrono::milliseconds limit) {
    std::span<const uint8_t> bytes(data);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!bytes.empty()) {
        const ssize_t n = ::write(master_.get(), bytes.data(), bytes.size());
        if (n > 0) {
            bytes = bytes.subspan(static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        pollfd p{master_.get(), POLLOUT, 0};
        if (::poll(&p, 1, MsLeft(deadline)) == 0) return false;
    }
    return true;
}

std::vector<uint8_t> PtyLine::Receive(size_t count, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::vector<uint8_t> got;
    uint8_t chunk[4096];
    while (got.size() < count) {
        const ssize_t n = ::read(master_.get(), chunk, sizeof chunk);
        if (n > 0) {
            got.insert(got.end(), chunk, chunk + n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) break;
        pollfd p{master_.get(), POLLIN, 0};
        if (::poll(&p, 1, MsLeft(deadline)) == 0) break;
    }
    return got;
}

bool PtyLine::QuietFor(std::chrono::milliseconds window) {
    pollfd p{master_.get(), POLLIN, 0};
    return ::poll(&p, 1, static_cast<int>(window.count())) == 0;
}

std::vector<uint8_t> Pattern(size_t size, size_t from) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((from + i) % 251);
    return bytes;
}

}  // namespace quill::comm::testing
