// The sending thread: takes write requests in order and writes each one
// completely, continuing after partial writes. It posts a send-empty
// notification when its queue runs empty after work (and once at start),
// and a hang-up request when a failure ends it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data_block.h"
#include "held_thread.h"
#include "notify_queue.h"
#include "port_device.h"
#include "stop_event.h"
#include "write_queue.h"

namespace quill::comm {

class TWriteThread {
public:
    // Throws std::system_error when its queue cannot be made.
    TWriteThread(PortDevice& portHandle, const StopEvent& stopEvent, NotifyQueue& notifyWindow);

    // Creates the thread held; throws std::system_error.
    void Create();
    void Resume();
    // Waits for the end; never resumed, it ends without running Execute.
    void WaitFor();

    // Window thread: queues one request; false once the thread has ended.
    bool PostRequest(DataBlock request);

private:
    enum class WriteOutcome { Done, Stopped, Invalid, Failed };

    void Execute();
    bool WaitForRequest();
    bool WriteBlock(const uint8_t* data, size_t count);
    WriteOutcome WriteOnce(const uint8_t* data, size_t count, size_t& written);
    bool Notify(uint32_t number);
    void SendHangupRequest();

    PortDevice& portHandle_;
    const StopEvent& stopEvent_;
    NotifyQueue& notifyWindow_;
    WriteQueue queue_;
    HeldThread thread_;  // last: joined before the rest goes
};

}  // namespace quill::comm
