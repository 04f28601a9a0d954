#include "tests/comm/testing_flood.h"

#include <poll.h>
#include <unistd.h>

#include <vector>

namespace quill::comm::testing {
namespace {

constexpr size_t kChunk = 2048;
constexpr size_t kPeriod = 251;  // of Pattern

}  // namespace

Flood::Flood(PtyLine& pty) : pty_(pty), thread_([this] { Run(); }) {}

Flood::~Flood() {
    stop_ = true;
    thread_.join();
}

void Flood::Run() {
    // Any stretch of the sequence is a window into one longer pattern.
    const std::vector<uint8_t> bytes = Pattern(kChunk + kPeriod);
    size_t sent = 0;
    while (!stop_) {
        if (hangUp_) {
            pty_.CloseMaster();
            return;
        }
        const ssize_t n = ::write(pty_.Master(), bytes.data() + sent % kPeriod, kChunk);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            written_ += static_cast<uint64_t>(n);
            continue;
        }
        // Between two opens the master reports POLLHUP at once: pause
        // instead of spinning.
        pollfd p{pty_.Master(), POLLOUT, 0};
        if (::poll(&p, 1, 10) > 0 && (p.revents & POLLOUT) == 0) ::poll(nullptr, 0, 1);
    }
}

}  // namespace quill::comm::testing
