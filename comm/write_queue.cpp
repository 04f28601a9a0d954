#include "write_queue.h"

namespace quill::comm {

WriteQueue::WriteQueue() : wake_(0) {}

bool WriteQueue::Push(DataBlock request) {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    // Wake first: a request queued without its wake-up could sit unsent
    // behind an idle sender, so one that can't be signalled is refused.
    if (!wake_.Signal()) return false;
    requests_.push_back(std::move(request));
    return true;
}

// A failed clear leaves the descriptor readable: the next wait comes back
// at once and clears again.
void WriteQueue::ClearWake() { wake_.Drain(); }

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
