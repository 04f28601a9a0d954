#include "write_queue.h"

namespace quill::comm {

WriteQueue::WriteQueue(WriteQueueBound bound) : bound_(bound), wake_(0) {}

bool WriteQueue::Push(DataBlock request) {
    std::lock_guard lock(mutex_);
    if (closed_ || request.size() > bound_.bytes - bytes_ || requests_.size() >= bound_.requests) {
        return false;
    }
    // Wake first: a request queued without its wake-up could sit unsent
    // behind an idle sender, so one that can't be signalled is refused. A
    // queue that holds requests already has its wake-up on the way.
    if (requests_.empty() && !wake_.Signal()) return false;
    bytes_ += request.size();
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
    bytes_ -= request.size();
    return request;
}

void WriteQueue::Close() {
    std::deque<DataBlock> dropped;
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(requests_);
    bytes_ = 0;
}

}  // namespace quill::comm
