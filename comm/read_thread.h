// The receiving thread: reads everything that arrives into blocks of 1 to
// 2048 bytes, as the read time-outs say, and watches the line errors and
// modem lines where the device can report them. Everything goes to the
// notification window; a failure ends the thread with a hang-up request.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "held_thread.h"
#include "notify_queue.h"
#include "parmrk.h"
#include "port_device.h"
#include "stop_event.h"
#include "timeouts.h"

namespace quill::comm {

class TReadThread {
public:
    TReadThread(PortDevice& portHandle, const StopEvent& stopEvent, NotifyQueue& notifyWindow);

    // Creates the thread held; throws std::system_error.
    void Create();
    void Resume();
    // Waits for the end; never resumed, it ends without running Execute.
    void WaitFor();

private:
    struct LineEvent {
        uint32_t errors = 0;
        uint32_t modem = 0;
    };

    void Execute();
    bool StartLineWatch();
    bool ArmEventWait();
    bool SampleLines(LineEvent& event);
    bool ProcessLineEvent(const LineEvent& event);
    bool ArmRead();
    bool PullInput();
    bool EndRead(IoStatus status);
    bool CollectRead();
    bool ForwardBlock(size_t count);
    bool Notify(Notification entry);
    void SendHangupRequest();

    PortDevice& portHandle_;
    const StopEvent& stopEvent_;
    NotifyQueue& notifyWindow_;

    std::array<uint8_t, kReadBufferSize> buffer_{};
    std::array<uint8_t, kReadBufferSize> raw_{};
    InputDecoder decoder_;
    std::optional<ReadClock> read_;

    bool watchCounters_ = false;
    bool watchModem_ = false;
    LineCounters counters_;
    ModemLines modem_;
    std::optional<Clock::time_point> nextTick_;  // none while nothing is watched

    HeldThread thread_;  // last: joined before the rest goes
};

}  // namespace quill::comm
