/*
 * The atomic flag collapses any number of wake-ups from any thread into one queued Pump. Pump
 * dispatches up to 64 events and schedules itself again while more remain.
 */
#include "app/port/notify_bridge.h"

#include <QMetaObject>

#include "app/errors/error_report.h"

namespace quill::app {
namespace {
// Events raised per pass of the event loop.
constexpr size_t kBatch = 64;
}  // namespace

NotifyBridge::NotifyBridge(comm::TComm& comm, QObject* parent) : QObject(parent), comm_(comm) {
    comm_.SetNotifyWaker([this] { Schedule(); });
    Schedule();  // anything already pending
}

NotifyBridge::~NotifyBridge() { comm_.SetNotifyWaker(nullptr); }

void NotifyBridge::Schedule() {
    if (!scheduled_.exchange(true))
        QMetaObject::invokeMethod(this, &NotifyBridge::Pump, Qt::QueuedConnection);
}

void NotifyBridge::Pump() {
    // The flag is cleared before dispatching, so a post that arrives during dispatch queues
    // another pump instead of being lost.
    scheduled_ = false;
    size_t remaining = 0;
    Guarded([&] { remaining = comm_.DispatchPending(kBatch); });
    if (remaining > 0) Schedule();
}

}  // namespace quill::app
