#include "app/record/record_queue.h"

#include <algorithm>

namespace quill::app {
namespace {

std::string BehindText(size_t bound) {
    constexpr size_t kMiB = size_t{1} << 20;
    const std::string amount = bound % kMiB == 0 ? std::to_string(bound / kMiB) + " MiB"
                                                 : std::to_string(bound) + " bytes";
    return "writing fell " + amount + " behind";
}

}  // namespace

void RecordQueue::Push(RecordEntry entry) {
    std::deque<RecordEntry> dropped;  // freed after the lock goes
    std::lock_guard lock(mutex_);
    if (!failure_.empty() || closed_) return;
    const size_t cost = Cost(entry);
    if (cost > bound_ - pending_) {
        failure_ = BehindText(bound_);
        failed_.store(true, std::memory_order_relaxed);
        dropped.swap(entries_);
        wake_.notify_one();
        attention_.Signal();
        return;
    }
    const bool wake = entries_.empty();
    pending_ += cost;
    entries_.push_back(std::move(entry));
    if (wake) wake_.notify_one();
}

RecordQueue::Batch RecordQueue::Wait() {
    Batch batch;
    std::unique_lock lock(mutex_);
    const auto done = [this] { return !failure_.empty() || closed_; };
    wake_.wait(lock, [&] { return !entries_.empty() || done(); });
    // Under a steady stream the writer would drain each block as it came and
    // be woken for the next one: a wake-up per block for both threads. Let a
    // few milliseconds' worth gather first; the pushes meanwhile find the
    // queue non-empty and wake nobody.
    if (!done()) wake_.wait_for(lock, kGather, done);
    if (!failure_.empty()) {
        batch.failure = failure_;
    } else {
        batch.entries.swap(entries_);
    }
    return batch;
}

void RecordQueue::Written(size_t cost) {
    std::lock_guard lock(mutex_);
    pending_ -= std::min(cost, pending_);
}

void RecordQueue::Fail(std::string why) {
    std::deque<RecordEntry> dropped;
    std::lock_guard lock(mutex_);
    if (failure_.empty()) failure_ = std::move(why);
    failed_.store(true, std::memory_order_relaxed);
    dropped.swap(entries_);
    wake_.notify_one();
}

void RecordQueue::Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    wake_.notify_one();
    attention_.Signal();
}

}  // namespace quill::app
