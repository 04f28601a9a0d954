/*
 * Opens the control line once per process on first use, raw at 115200 with both queues flushed.
 * Ask writes one request line in full and returns the first reply line. Bytes read past that
 * newline stay in pending_ for the next Ask, so two replies arriving in one read are both kept. Do
 * and Number only interpret the reply's start.
 */
#include "tests/realdrv/guest_link.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace quill::realdrv {

HostLink& HostLink::Get() {
    static HostLink link;
    return link;
}

HostLink::HostLink() : fd_(::open("/dev/ttyS2", O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    if (!fd_) throw std::runtime_error("no control line at /dev/ttyS2");
    termios raw{};
    ::tcgetattr(fd_.get(), &raw);
    ::cfmakeraw(&raw);
    ::cfsetspeed(&raw, B115200);
    ::tcsetattr(fd_.get(), TCSANOW, &raw);
    ::tcflush(fd_.get(), TCIOFLUSH);
}

std::string HostLink::Ask(const std::string& request, std::chrono::milliseconds limit) {
    const std::string line = request + "\n";
    for (size_t done = 0; done < line.size();) {
        const ssize_t n = ::write(fd_.get(), line.data() + done, line.size() - done);
        if (n < 0 && errno != EINTR) return "write failed";
        if (n > 0) done += static_cast<size_t>(n);
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (const size_t end = pending_.find('\n'); end != std::string::npos) {
            std::string reply = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return reply;
        }
        // Rounded up, so 0.4 ms left still polls for 1 ms instead of giving up early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return "timeout";
        pollfd p{fd_.get(), POLLIN, 0};
        // A poll timeout or interruption loops back to the deadline check, which returns "timeout"
        // once it passes.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buf[256];
        const ssize_t n = ::read(fd_.get(), buf, sizeof buf);
        if (n > 0) pending_.append(buf, static_cast<size_t>(n));
    }
}

bool HostLink::Do(const std::string& request, std::chrono::milliseconds limit) {
    return Ask(request, limit).starts_with("ok");
}

long HostLink::Number(const std::string& request) {
    const std::string reply = Ask(request);
    if (!reply.starts_with("ok ")) return -1;
    // "ok 42" gives 42.
    return std::stol(reply.substr(3));
}

}  // namespace quill::realdrv
