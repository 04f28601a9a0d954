// A thread that is created held: its body runs only once resumed, and a
// thread released before that ends without running its body. This lets the
// component create both threads before either touches the port.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace quill::comm {

class HeldThread {
public:
    HeldThread() = default;
    ~HeldThread() { Join(); }
    HeldThread(const HeldThread&) = delete;
    HeldThread& operator=(const HeldThread&) = delete;

    // Throws std::system_error when the thread cannot be created.
    void Create(std::function<void()> body);
    void Resume();
    // Waits for the end; a thread never resumed is released unrun.
    void Join();

private:
    enum class Gate { Held, Run, Drop };

    void Open(Gate to);

    std::mutex mutex_;
    std::condition_variable opened_;
    Gate gate_ = Gate::Held;
    std::thread thread_;
};

}  // namespace quill::comm
