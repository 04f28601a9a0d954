// The sending thread: takes write requests in order and writes each one
// completely, continuing after partial writes. It posts a send-empty
// notification when its queue runs empty after work (and once at start),
// and a hang-up request when a failure ends it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data_block.h"
#include "notify_queue.h"
#include "port_device.h"
#include "port_thread.h"
#include "stop_event.h"
#include "write_queue.h"

namespace quill::comm {

class TWriteThread final : public ThreadBody {
public:
    // Throws std::system_error when its queue cannot be made.
    explicit TWriteThread(const ThreadLinks& links);

    // Window thread: queues one request; false once the thread has ended.
    bool PostRequest(DataBlock request);

private:
    Step Execute() override;
    Step Serve();
    Step WaitForRequest();
    Step WriteBlock(const DataBlock& request);

    WriteQueue queue_;
};

}  // namespace quill::comm
