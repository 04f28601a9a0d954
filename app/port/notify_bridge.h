// Carries the serial component's notifications onto Qt's event loop: a post
// from any thread schedules one pump on the window thread, which raises the
// events a batch at a time so that input and painting stay responsive.
#pragma once

#include <QObject>
#include <atomic>

#include "comm/comm.h"

namespace quill::app {

class NotifyBridge : public QObject {
    Q_OBJECT
public:
    NotifyBridge(comm::TComm& comm, QObject* parent);
    // Clears the waker, which waits for a call of it still running on a
    // posting thread: the bridge may go while the port is open.
    ~NotifyBridge() override;

private:
    void Schedule();
    void Pump();

    comm::TComm& comm_;
    std::atomic<bool> scheduled_{false};
};

}  // namespace quill::app
