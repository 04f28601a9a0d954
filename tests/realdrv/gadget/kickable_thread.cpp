#include "tests/realdrv/gadget/kickable_thread.h"

#include <pthread.h>
#include <signal.h>

#include <chrono>

namespace quill::realdrv::gadget {
namespace {

// A signal nothing else in the test program uses. Its handler does nothing:
// installed without SA_RESTART, it makes a blocked system call fail with
// EINTR.
constexpr int kKick = SIGUSR2;

void InstallKick() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        ::sigaction(kKick, &action, nullptr);
    });
}

}  // namespace

KickableThread::KickableThread(std::function<void(const KickableThread&)> body) {
    InstallKick();
    thread_ = std::thread([this, run = std::move(body)] {
        run(*this);
        std::lock_guard lock(mutex_);
        ended_ = true;
        endedSignal_.notify_all();
    });
}

KickableThread::~KickableThread() { Stop(); }

void KickableThread::Stop() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    // A kick that lands between the flag check and the system call is lost:
    // kick again until the thread has gone.
    std::unique_lock lock(mutex_);
    while (!ended_) {
        ::pthread_kill(thread_.native_handle(), kKick);
        endedSignal_.wait_for(lock, std::chrono::milliseconds(2), [this] { return ended_; });
    }
    lock.unlock();
    thread_.join();
}

}  // namespace quill::realdrv::gadget
