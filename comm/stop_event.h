// The one signal from the component to its threads: a manual-reset event
// that every wait polls together with the port. It is a pipe, and setting
// it closes the write end: from then on the read end polls ready (POLLHUP)
// for good. A close can't fail the way a write can, so no thread is ever
// left asleep through a ClosePort. Each open of the port makes a new one.
#pragma once

#include <atomic>
#include <memory>
#include <utility>

#include "unique_fd.h"

namespace quill::comm {

class StopEvent {
public:
    // nullptr when the kernel cannot give a pipe.
    static std::unique_ptr<StopEvent> Create();

    StopEvent(UniqueFd readEnd, UniqueFd writeEnd)
        : read_(std::move(readEnd)), write_(std::move(writeEnd)) {}

    // Owner's thread only; setting it again changes nothing.
    void Set();
    bool IsSet() const { return set_.load(std::memory_order_acquire); }
    // Polls ready exactly while the event is set.
    int Fd() const { return read_.get(); }

private:
    UniqueFd read_;
    UniqueFd write_;
    std::atomic<bool> set_{false};
};

}  // namespace quill::comm
