// The one signal from the component to its threads: a manual-reset event
// on an eventfd, so that every wait can poll it together with the port.
// Once set it stays set; each open of the port makes a new one.
#pragma once

#include <atomic>
#include <memory>
#include <utility>

#include "unique_fd.h"

namespace quill::comm {

class StopEvent {
public:
    // nullptr when the kernel cannot give an eventfd.
    static std::unique_ptr<StopEvent> Create();

    explicit StopEvent(UniqueFd fd) : fd_(std::move(fd)) {}

    void Set();
    bool IsSet() const { return set_.load(std::memory_order_acquire); }
    // Readable (POLLIN) exactly while the event is set.
    int Fd() const { return fd_.get(); }

private:
    UniqueFd fd_;
    std::atomic<bool> set_{false};
};

}  // namespace quill::comm
