// TComm owns one serial port at a time.
//
// How it works: OpenPort opens the device, applies the line settings and
// time-outs (failing when the driver reads back another rate or stop bits,
// or a UART's divisor runs the rate more than 3% off), makes a stop event
// (a pipe) and starts two threads. The receiving thread (TReadThread) reads blocks and watches the
// line; the sending thread (TWriteThread) writes the requests that WritePortData queues for it, in
// order. Neither calls into the component: they post notifications to the notification window, a
// queue bounded at 10,000 entries (a full queue makes the threads wait, so nothing is lost) that
// the window thread empties with DispatchPending, raising one event per
// entry, in posting order. Each entry carries the number of the opening
// whose threads posted it. A block changes owner exactly once: the thread that
// fills it moves it into a queue, and the side that takes it frees it, also
// when a handler throws or the queue is dropped. ClosePort sets the stop
// event, which every wait of both threads polls, and joins them; what they
// posted before is still delivered afterwards. Everything here runs on the
// window thread except SetNotifyWaker's waker, which any thread may call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "comm_types.h"
#include "notify_queue.h"
#include "port_device.h"
#include "read_thread.h"
#include "stop_event.h"
#include "write_thread.h"

namespace quill::comm {

class TComm;
using TReceiveDataEvent =
    std::function<void(TComm& Sender, const uint8_t* Buffer, uint16_t BufferLength)>;
using TNotifyEvent = std::function<void(TComm& Sender)>;
using TReceiveErrorEvent = std::function<void(TComm& Sender, uint32_t EventMask)>;
using TModemStateChangeEvent = std::function<void(TComm& Sender, uint32_t ModemEvent)>;
using TSendDataEmptyEvent = std::function<void(TComm& Sender)>;

class TComm {
public:
    // nullptr: the POSIX opener. Throws std::system_error when the
    // notification window cannot be made.
    explicit TComm(std::unique_ptr<PortOpener> opener = nullptr);
    // Closes an open port first, so that no thread outlives the component.
    ~TComm();
    TComm(const TComm&) = delete;
    TComm& operator=(const TComm&) = delete;

    void OpenPort();  // throws ECommsError
    void ClosePort();
    bool WritePortData(const uint8_t* Data, uint16_t Count);
    bool IsOpen() const { return FPortHandle != nullptr; }

    // Notification window, window-thread side. The waker is the window's
    // one wake-up: called on a posting thread whenever the queue turns
    // non-empty. Clearing it (nullptr) returns once no call of it is still
    // running, so what the waker uses may go right after.
    void SetNotifyWaker(std::function<void()> waker);
    // Raises the events of up to maxCount notifications; returns how many
    // remain. The waker rings only when the queue turns non-empty, so a
    // caller that leaves some behind comes back for them. A handler's
    // exception leaves here after its entry was freed (the waker rings
    // again if entries remain).
    size_t DispatchPending(size_t maxCount = SIZE_MAX);

    // Each OpenPort starts a new opening, numbered from 1; the threads it
    // starts stamp its number on everything they post. What was posted
    // before a close is still raised after it, so a handler that acts on
    // the line (a hang-up) compares the two and leaves a later opening alone.
    uint32_t Opening() const { return FOpening; }
    // While an event is raised: the opening its notification came from.
    uint32_t EventOpening() const { return FEventOpening; }

    const std::string& CommName() const { return FCommName; }
    void SetCommName(std::string v) { FCommName = std::move(v); }

#define QUILL_LINE_PROPERTY(Type, Name)      \
    Type Name() const { return FLine.Name; } \
    void Set##Name(Type v) { WriteLine(&LineConfig::Name, v); }
    QUILL_LINE_PROPERTY(uint32_t, BaudRate)
    QUILL_LINE_PROPERTY(bool, ParityCheck)
    QUILL_LINE_PROPERTY(bool, Outx_CtsFlow)
    QUILL_LINE_PROPERTY(bool, Outx_DsrFlow)
    QUILL_LINE_PROPERTY(TDtrControl, DtrControl)
    QUILL_LINE_PROPERTY(bool, DsrSensitivity)
    QUILL_LINE_PROPERTY(bool, TxContinueOnXoff)
    QUILL_LINE_PROPERTY(bool, Outx_XonXoffFlow)
    QUILL_LINE_PROPERTY(bool, Inx_XonXoffFlow)
    QUILL_LINE_PROPERTY(bool, ReplaceWhenParityError)
    QUILL_LINE_PROPERTY(bool, IgnoreNullChar)
    QUILL_LINE_PROPERTY(TRtsControl, RtsControl)
    QUILL_LINE_PROPERTY(uint16_t, XonLimit)
    QUILL_LINE_PROPERTY(uint16_t, XoffLimit)
    QUILL_LINE_PROPERTY(TByteSize, ByteSize)
    QUILL_LINE_PROPERTY(TStopBits, StopBits)
    QUILL_LINE_PROPERTY(uint8_t, XonChar)
    QUILL_LINE_PROPERTY(uint8_t, XoffChar)
    QUILL_LINE_PROPERTY(uint8_t, ReplacedChar)
#undef QUILL_LINE_PROPERTY

    // Stored only: the line keeps its parity until the settings are next applied.
    TParity Parity() const { return FLine.Parity; }
    void SetParity(TParity v) { FLine.Parity = v; }

#define QUILL_TIMEOUT_PROPERTY(Name)                 \
    uint32_t Name() const { return FTimeouts.Name; } \
    void Set##Name(uint32_t v) { WriteTimeout(&CommTimeouts::Name, v); }
    QUILL_TIMEOUT_PROPERTY(ReadIntervalTimeout)
    QUILL_TIMEOUT_PROPERTY(ReadTotalTimeoutMultiplier)
    QUILL_TIMEOUT_PROPERTY(ReadTotalTimeoutConstant)
    QUILL_TIMEOUT_PROPERTY(WriteTotalTimeoutMultiplier)
    QUILL_TIMEOUT_PROPERTY(WriteTotalTimeoutConstant)
#undef QUILL_TIMEOUT_PROPERTY

    TReceiveDataEvent OnReceiveData;
    TNotifyEvent OnRequestHangup;
    TReceiveErrorEvent OnReceiveError;
    TModemStateChangeEvent OnModemStateChange;
    TSendDataEmptyEvent OnSendDataEmpty;

private:
    template <class T>
    void WriteLine(T LineConfig::*field, T v) {
        if (FLine.*field == v) return;
        FLine.*field = v;
        if (IsOpen()) ApplyLineSettings();
    }
    void WriteTimeout(uint32_t CommTimeouts::*field, uint32_t v) {
        if (FTimeouts.*field == v) return;
        FTimeouts.*field = v;
        if (IsOpen()) ApplyTimeouts();
    }

    static bool SetupCommBuffers(PortDevice& port);
    bool ApplyLineSettings();
    void ApplyTimeouts();
    template <class Thread>
    void StopThread(std::unique_ptr<Thread>& thread);
    void DispatchNotification(const Notification& message);

    std::unique_ptr<PortOpener> FOpener;
    // The threads post here until they are joined. The destructor closes
    // the port, joining them, before any member goes; the order of the
    // members does not keep this safe on its own.
    NotifyQueue FNotifyWindow;
    std::unique_ptr<PortDevice> FPortHandle;
    std::unique_ptr<StopEvent> FStopEvent;
    std::unique_ptr<PortThread<TReadThread>> FReader;
    std::unique_ptr<PortThread<TWriteThread>> FWriter;
    uint32_t FOpening = 0;
    uint32_t FEventOpening = 0;

    std::string FCommName = "COM1";
    LineConfig FLine;
    CommTimeouts FTimeouts;
};

}  // namespace quill::comm
