#include "comm.h"

#include <exception>
#include <new>

#include "posix_port.h"

namespace quill::comm {

TComm::TComm(std::unique_ptr<PortOpener> opener)
    : FOpener(opener ? std::move(opener) : MakePosixOpener()) {}

TComm::~TComm() { ClosePort(); }

void TComm::OpenPort() {
    if (IsOpen()) throw ECommsError("This serial port already opened");
    // A new opening even when this one fails: whatever the last one posted
    // is then of an opening that is over.
    ++FOpening;

    // The opener resolves the name ("COM3" or a device path) itself.
    OpenError error = OpenError::None;
    std::unique_ptr<PortDevice> port = FOpener->Open(FCommName, error);
    if (!port) {
        if (error == OpenError::NotATerminal)
            throw ECommsError("File handle is not a comm handle ");
        throw ECommsError("Error opening serial port");
    }
    if (!SetupCommBuffers(*port)) throw ECommsError("Cannot setup comm buffer");

    // From here the port is held: every failure lets ClosePort undo what
    // is there so far.
    const auto fail = [this](const char* message) {
        ClosePort();
        return ECommsError(message);
    };

    FPortHandle = std::move(port);
    FPortHandle->Purge(true, true);
    ApplyTimeouts();
    // A rate or stop bits that the driver can't make would leave the line
    // running at something else behind a successful open.
    if (!ApplyLineSettings()) throw fail("Cannot setup comm buffer");

    FStopEvent = StopEvent::Create();
    if (!FStopEvent) throw fail("Unable to create event");

    const ThreadLinks links{*FPortHandle, *FStopEvent, FNotifyWindow, FOpening};
    try {
        FReader = std::make_unique<PortThread<TReadThread>>(links);
        FReader->Create();
    } catch (const std::exception&) {  // the creation's own error is dropped
        throw fail("Unable to create read thread");
    }

    try {
        FWriter = std::make_unique<PortThread<TWriteThread>>(links);
        FWriter->Create();
    } catch (const std::exception&) {  // the receiving thread never ran; it ends unrun
        throw fail("Unable to create write thread");
    }

    FReader->Resume();
    FWriter->Resume();
}

void TComm::ClosePort() {
    if (!IsOpen()) return;
    StopThread(FReader);
    StopThread(FWriter);
    FStopEvent.reset();
    FPortHandle.reset();
}

// Linux sizes the driver queues itself; there is nothing to ask for.
bool TComm::SetupCommBuffers(PortDevice&) { return true; }

// Every wait of the threads polls the stop event, so they end promptly, and
// each purges its own direction once it has stopped. Purging from here
// instead could cut bytes out of the middle of a block still being read.
template <class Thread>
void TComm::StopThread(std::unique_ptr<Thread>& thread) {
    if (!thread) return;
    FStopEvent->Set();
    thread->WaitFor();
    thread.reset();
}

bool TComm::WritePortData(const uint8_t* Data, uint16_t Count) {
    if (!FWriter || Count == 0 || Data == nullptr) return false;
    try {
        return FWriter->body().PostRequest(DataBlock::CopyOf(Data, Count));
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The whole configuration each time, so a stored Parity goes along too. The
// device also sets the input mode from what the driver actually took. A
// write while open reports nothing, whatever the driver made of it.
bool TComm::ApplyLineSettings() { return FPortHandle->ApplyLine(FLine); }

void TComm::ApplyTimeouts() { FPortHandle->SetTimeouts(FTimeouts); }

void TComm::SetNotifyWaker(std::function<void()> waker) {
    FNotifyWindow.SetWaker(std::move(waker));
}

size_t TComm::DispatchPending(size_t maxCount) {
    for (size_t done = 0; done < maxCount; ++done) {
        std::optional<Notification> message = FNotifyWindow.Take();
        if (!message) break;
        try {
            DispatchNotification(*message);
        } catch (...) {
            // The entry (and its block) goes first; wake the window again so
            // that what is still queued is not stranded.
            message.reset();
            FNotifyWindow.WakeIfPending();
            throw;
        }
    }
    return FNotifyWindow.Size();
}

void TComm::DispatchNotification(const Notification& message) {
    FEventOpening = message.opening;
    switch (message.number) {
        case NOTIFY_RECEIVED_DATA:
            if (OnReceiveData) {
                OnReceiveData(*this, message.block.data(),
                              static_cast<uint16_t>(message.byteCount & 0xFFFF));
            }
            break;
        case NOTIFY_LINE_ERROR:
            if (OnReceiveError) OnReceiveError(*this, message.eventBits);
            break;
        case NOTIFY_HANGUP_REQUEST:
            if (OnRequestHangup) OnRequestHangup(*this);
            break;
        case NOTIFY_MODEM_CHANGE:
            if (OnModemStateChange) OnModemStateChange(*this, message.eventBits);
            break;
        case NOTIFY_SEND_EMPTY:
            if (OnSendDataEmpty) OnSendDataEmpty(*this);
            break;
        default:
            break;
    }
}

}  // namespace quill::comm
