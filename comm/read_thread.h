// The receiving thread: reads everything that arrives into blocks of 1 to
// 2048 bytes, as the read time-outs say, and watches the line errors and
// modem lines where the device can report them. Everything goes to the
// notification window; a failure ends the thread with a hang-up request.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "notify_queue.h"
#include "parmrk.h"
#include "port_device.h"
#include "port_thread.h"
#include "stop_event.h"
#include "timeouts.h"

namespace quill::comm {

class TReadThread final : public ThreadBody {
public:
    explicit TReadThread(const ThreadLinks& links);

private:
    struct LineEvent {
        uint32_t errors = 0;
        uint32_t modem = 0;
    };

    Step Execute() override;
    Step WaitOnce();
    Step StartLineWatch();
    Step ArmEventWait();
    Step SampleLines(LineEvent& event);
    Step SampleCounters(std::optional<LineCounters>& counters);
    Step ProcessLineEvent(const LineEvent& event);
    Step ArmRead();
    Step PullInput();
    Step EndRead(IoStatus status);
    Step CollectRead();
    Step ForwardBlock(size_t count);

    std::array<uint8_t, kReadBufferSize> buffer_{};
    std::array<uint8_t, kReadBufferSize> raw_{};
    InputDecoder decoder_;
    std::optional<ReadClock> read_;

    bool watchCounters_ = false;
    bool watchModem_ = false;
    LineCounters counters_;
    ModemLines modem_;
    std::optional<Clock::time_point> nextTick_;  // none while nothing is watched
    // Reads of the lines within one sample while the counters keep moving;
    // past it, a storm of changes may show one of them twice.
    static constexpr int kSampleTries = 3;
};

}  // namespace quill::comm
