#include "write_queue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace quill::comm {

WriteQueue::WriteQueue() : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (!wake_) throw std::system_error(errno, std::generic_category(), "eventfd");
}

bool WriteQueue::Push(DataBlock request) {
    {
        std::lock_guard lock(mutex_);
        if (closed_) return false;
        requests_.push_back(std::move(request));
    }
    const uint64_t one = 1;
    while (::write(wake_.get(), &one, sizeof one) < 0 && errno == EINTR) {
    }
    return true;
}

void WriteQueue::ClearWake() {
    uint64_t count;
    while (::read(wake_.get(), &count, sizeof count) < 0 && errno == EINTR) {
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
