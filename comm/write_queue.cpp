#include "write_queue.h"

#include <sys/eventfd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

#include "sys_calls.h"

namespace quill::comm {

WriteQueue::WriteQueue() : wake_(sys::Eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (!wake_) throw std::system_error(errno, std::generic_category(), "eventfd");
}

bool WriteQueue::Push(DataBlock request) {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    // Wake first: a request queued without its wake-up could sit unsent
    // behind an idle sender, so one that can't be signalled is refused.
    const uint64_t one = 1;
    ssize_t r;
    while ((r = sys::Write(wake_.get(), &one, sizeof one)) < 0 && errno == EINTR) {
    }
    if (r < 0) return false;
    requests_.push_back(std::move(request));
    return true;
}

// A failed clear leaves the descriptor readable: the next wait comes back
// at once and clears again.
void WriteQueue::ClearWake() {
    uint64_t count;
    while (sys::Read(wake_.get(), &count, sizeof count) < 0 && errno == EINTR) {
    }
}

std::optional<DataBlock> WriteQueue::Take() {
    std::lock_guard lock(mutex_);
    if (requests_.empty()) return std::nullopt;
    DataBlock request = std::move(requests_.front());
    requests_.pop_front();
    return request;
}

void WriteQueue::Close() {
    std::deque<DataBlock> dropped;
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(requests_);
}

}  // namespace quill::comm
