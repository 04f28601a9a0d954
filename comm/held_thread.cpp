/*
 * Starts a std::thread that sleeps on the gate until Resume sets it to Run or Join sets it to
 * Drop, and then either runs its body or returns unrun.
 */
#include "held_thread.h"

#include <system_error>

#include "sys_calls.h"

namespace quill::comm {

void HeldThread::Create(std::function<void()> body) {
    if (const int err = sys::InjectedFault({sys::Call::Thread})) {
        throw std::system_error(err, std::generic_category(), "thread");
    }
    thread_ = std::thread([this, body = std::move(body)] {
        {
            std::unique_lock lock(mutex_);
            opened_.wait(lock, [this] { return gate_ != Gate::Held; });
            if (gate_ == Gate::Drop) return;
        }
        body();
    });
}

void HeldThread::Resume() { Open(Gate::Run); }

void HeldThread::Join() {
    if (!thread_.joinable()) return;
    Open(Gate::Drop);
    thread_.join();
}

void HeldThread::Open(Gate to) {
    std::lock_guard lock(mutex_);
    // Only the first opening counts, so a Join after Resume still lets the body run to its end.
    if (gate_ == Gate::Held) gate_ = to;
    opened_.notify_all();
}

}  // namespace quill::comm
