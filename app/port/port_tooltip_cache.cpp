#include "app/port/port_tooltip_cache.h"

#include <QMetaObject>
#include <utility>

#include "app/errors/error_report.h"
#include "comm/port_names.h"

namespace quill::app {

PortTooltipCache::PortTooltipCache(int count, Scan scan, QObject* parent)
    : QObject(parent), count_(count), scan_(std::move(scan)) {}

// Joined before QObject's destructor drops the calls posted to us, so the
// worker's one call is either delivered already or dropped, never half-posted.
PortTooltipCache::~PortTooltipCache() {
    if (worker_.joinable()) worker_.join();
}

void PortTooltipCache::Rescan() {
    if (running_) {
        again_ = true;
        return;
    }
    Start();
}

bool PortTooltipCache::RescanIfMoved() {
    if (comm::PortsDirectory() == portsDir_) return false;
    Rescan();
    return true;
}

void PortTooltipCache::OpenOutcome(const std::string& device, bool opened) {
    NoteOpenOutcome(device, opened);
    Rescan();
}

void PortTooltipCache::Start() {
    // getenv here, not beside a setenv on the window thread.
    std::string portsDir = comm::PortsDirectory();
    // The worker touches nothing of ours but the address it posts to.
    worker_ = std::thread([this, scan = scan_, dir = portsDir, count = count_] {
        std::vector<QString> tips;
        std::exception_ptr error;
        try {
            tips = scan(dir, count);
        } catch (...) {
            error = std::current_exception();
        }
        QMetaObject::invokeMethod(
            this,
            [this, tips = std::move(tips), error]() mutable { Finished(std::move(tips), error); },
            Qt::QueuedConnection);
    });
    portsDir_ = std::move(portsDir);
    running_ = true;
}

// The worker's last act was to post this call: the join does not wait.
void PortTooltipCache::Finished(std::vector<QString> tips, std::exception_ptr error) {
    worker_.join();
    running_ = false;
    Guarded([&] {
        if (error) std::rethrow_exception(error);
        tips_ = std::move(tips);
        emit Scanned();
    });
    if (std::exchange(again_, false)) Guarded([this] { Rescan(); });
}

}  // namespace quill::app
