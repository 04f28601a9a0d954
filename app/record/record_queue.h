// What waits for one file's writer: the entries in order, from the window
// thread to the writer thread, bounded in bytes.
//
// The writer is woken only when the queue turns non-empty, lets kGather
// pass, and takes all that is queued then, so a burst, and a steady stream
// in each kGather, costs one wake-up. An entry's bytes
// stay counted until the writer says they are written, so the bound covers
// all of the file's record in memory. A push past the bound fails the
// queue, as a write error would: what waits is freed, later pushes are
// refused at once, and the writer's next wait returns why.
//
// A writer held by a full pipe or terminal polls AttentionFd() with it:
// readable once the queue failed (give up now) or closed (give the file a
// last while).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

#include "app/record/trace_format.h"
#include "comm/data_block.h"
#include "comm/event_fd.h"

namespace quill::app {

enum class EntryKind : uint8_t { Received, Sent, Event };

struct RecordEntry {
    RecordClock::time_point time;  // when the caller recorded it
    EntryKind kind = EntryKind::Received;
    comm::DataBlock bytes;  // the block, or the event's text
};

// Short beside a person waiting for a line in the file.
inline constexpr std::chrono::milliseconds kGather{5};

class RecordQueue {
public:
    // Throws std::system_error when the kernel cannot give an eventfd.
    explicit RecordQueue(size_t boundBytes) : bound_(boundBytes), attention_(0) {}

    // What an entry counts against the bound.
    static size_t Cost(const RecordEntry& entry) { return sizeof entry + entry.bytes.size(); }

    // Window thread. Never blocks for long: the writer holds the lock only
    // to hand over what is queued.
    void Push(RecordEntry entry);
    // True once the queue failed: a caller may skip making the entry.
    bool Failed() const { return failed_.load(std::memory_order_relaxed); }

    struct Batch {
        std::deque<RecordEntry> entries;
        std::string failure;  // set once the queue failed; then no entries
    };
    // Writer thread: waits until there are entries, the queue failed, or it
    // was closed. An empty batch without a failure means closed and drained.
    Batch Wait();
    // Writer thread: entries of this cost are on their way out of memory.
    void Written(size_t cost);
    // Refuses later pushes and frees what waits; the first reason stays.
    void Fail(std::string why);
    // After what is queued has been taken, Wait returns an empty batch.
    void Close();
    int AttentionFd() const { return attention_.Fd(); }

private:
    const size_t bound_;
    comm::EventFd attention_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<RecordEntry> entries_;
    size_t pending_ = 0;  // cost of entries queued or being written
    std::string failure_;
    std::atomic<bool> failed_{false};
    bool closed_ = false;
};

}  // namespace quill::app
