// A thread that spends its life in blocking reads and writes on FunctionFS
// endpoint files, which offer no poll: stopping it means setting its flag
// and interrupting the system call with a signal (EINTR) until it has left.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace quill::realdrv::gadget {

class KickableThread {
public:
    // body runs until Stopping() is true; it must treat EINTR as a reason
    // to look at Stopping().
    explicit KickableThread(std::function<void(const KickableThread&)> body);
    ~KickableThread();  // stops and joins
    KickableThread(const KickableThread&) = delete;
    KickableThread& operator=(const KickableThread&) = delete;

    bool Stopping() const { return stopping_.load(); }
    // Sets the flag and interrupts the thread until it has ended.
    void Stop();

private:
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable endedSignal_;
    bool ended_ = false;
    std::thread thread_;
};

}  // namespace quill::realdrv::gadget
